// pelmora-cli --record: the row of each found lookup appended to the history file.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_streams.h"
#include "lookup/player.h"

namespace pelmora {

// Lookup: how the report was laid out, which decides the fields a row holds.
enum class RecordedFields { kFull, kPowerOnly };

// --record: appends the row of each found lookup to the history file, from any thread. A row
// that cannot be written is remembered with its reason; Finish says each reason on stderr, with
// how many rows failed for it and whose they were.
class HistoryRecorder {
 public:
  explicit HistoryRecorder(std::optional<std::string> path) : path_(std::move(path)) {}

  // Appends the lookup's row when it found the player; the time is now. The name is UTF-8.
  void Record(int serverIndex, std::string_view name, const PlayerRecord& record,
              RecordedFields fields);

  // Writes each distinct reason rows were not written to stderr, with their count and the first
  // names; false when there was one (or when there was no place for the history).
  bool Finish(CliStreams& streams);

 private:
  std::optional<std::string> path_;
  std::mutex mutex_;
  // The rows that failed for one reason: how many, and the names of the first few.
  struct Failure {
    std::string problem;
    long long rows = 0;
    std::vector<std::string> names;
  };
  std::vector<Failure> failures_;
};

}  // namespace pelmora
