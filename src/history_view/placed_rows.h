// The asked names' rows of a history file as --history shows them: found by a scan of the file,
// limited to the last N where asked, and read again one at a time, in time order, for an output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_file.h"
#include "history/history_reader.h"
#include "history_view/row_stream.h"

namespace pelmora {

struct PlacedHistory {
  std::unique_ptr<HistoryInput> input;  // null: the file does not exist
  HistoryScan scan;                     // a NameRows an asked name
  std::optional<HistoryRowReader> reader;
};

// Scans the file at `path` for the query's names, and keeps each one's last `last` rows where
// given (the figures then those rows' own). A file that does not exist holds no rows.
HistoryResult<PlacedHistory> PlaceHistory(const std::string& path, const HistoryQuery& query,
                                          std::optional<std::size_t> last);

// The rows at a name's places, read again one at a time.
class PlacedRows final : public RowStream {
 public:
  PlacedRows(PlacedHistory& history, std::size_t name)
      : reader_(*history.reader), rows_(history.scan.names[name]) {}
  const HistoryRow* Next() override;
  const NameRows& Figures() const override { return rows_; }
  // Why the rows stopped early (the file could not be read again), or nothing.
  const std::optional<std::string>& problem() const { return problem_; }

 private:
  HistoryRowReader& reader_;
  const NameRows& rows_;
  std::size_t next_ = 0;
  HistoryRow row_;
  std::optional<std::string> problem_;
};

// The names with rows on the server in the file at `path` (none when it does not exist), in the
// order their first rows stand in it.
HistoryResult<std::vector<std::string>> HistoryNamesOn(const std::string& path,
                                                       const std::string& serverName);

// The power of each asked name's latest row in the file at `path`; nothing for a name without
// one (or where the file does not exist).
HistoryResult<std::vector<std::optional<std::int64_t>>> LatestPowers(const std::string& path,
                                                                     const HistoryQuery& query);

// The SVG chart of the named rows (indices into the query's names), each read again.
HistoryResult<std::string> PlacedChartSvg(PlacedHistory& history, const HistoryQuery& query,
                                          const std::vector<std::size_t>& shown,
                                          std::string_view serverName);

}  // namespace pelmora
