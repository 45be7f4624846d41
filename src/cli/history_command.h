// pelmora-cli's power history: its options, the recording of found lookups (--record) and the
// showing of names' rows (--history) as text, JSON Lines or an SVG chart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "history/history_row.h"
#include "lookup/player.h"
#include "text/text.h"

namespace pelmora {

struct HistoryOptions {
  bool record = false;                     // --record
  bool show = false;                       // --history
  std::optional<std::string> svgFile;      // --svg FILE
  std::optional<std::string> historyFile;  // --history-file FILE

  bool Any() const { return record || show || svgFile || historyFile; }
};

// When args[i] is one of the history's options, reads it (and its value, moving i past it) and
// says true; `error` then holds the usage error of a missing or empty value. False for any other
// argument.
bool ReadHistoryOption(const std::vector<std::string>& args, std::size_t& i,
                       HistoryOptions& options, std::optional<std::string>& error);

// The usage error of history options that do not go together, or with the others given:
// `lookupOption` names a lookup-only option given (--host, --power-only, --jobs), empty if none.
std::optional<std::string> CheckHistoryOptions(const HistoryOptions& options,
                                               std::string_view lookupOption);

// Lookup: how the report was laid out, which decides the fields a row holds.
enum class RecordedFields { kFull, kPowerOnly };

// --record: appends the row of each found lookup to the history file, from any thread. A row
// that cannot be written is remembered; Finish says why on stderr.
class HistoryRecorder {
 public:
  explicit HistoryRecorder(const std::optional<std::string>& historyFile);

  // Appends the lookup's row when it found the player; the time is now. The name is UTF-8.
  void Record(int serverIndex, std::string_view name, const PlayerRecord& record,
              RecordedFields fields);

  // Writes each distinct reason a row was not written to stderr; false when there was one.
  bool Finish(CliStreams& streams);

 private:
  std::optional<std::string> path_;
  std::mutex mutex_;
  std::vector<std::string> problems_;
};

struct HistoryRequest {
  int serverIndex = 0;      // 1..24
  std::vector<Text> names;  // GBK, as the names of a lookup are
  bool json = false;
};

// --history: the rows of each name as text (or JSON Lines) on stdout, and the chart in the SVG
// file when one is named. Exit status 0 when every name has a row, 1 when one has none or the
// history or the chart cannot be read or written (stderr says which).
int ShowHistory(const HistoryRequest& request, const HistoryOptions& options, CliStreams& streams);

// Implementation details only, past this point.

// The row of a lookup completed at `time`, or nothing when the lookup did not find the player.
std::optional<HistoryRow> LookupRow(std::int64_t time, int serverIndex, std::string_view name,
                                    const PlayerRecord& record, RecordedFields fields);

}  // namespace pelmora
