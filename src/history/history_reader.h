// Reading the rows of some names on one server out of the history file. The file is streamed in
// large blocks and each block is searched for the bytes a row of an asked name holds (the server
// and the name fields as the file writes them), the way grep searches; only the lines that hold
// them are parsed. Memory grows with the asked names' rows, not with the file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_row.h"

namespace pelmora {

struct HistoryRead {
  std::vector<std::vector<HistoryRow>> rows;  // one list an asked name, each in file order
  // Lines holding an asked name and server that are not valid rows: a cut last line, a line
  // edited by hand. Lines of other names are not looked at.
  long long skippedLines = 0;
  std::string problem;  // why the file could not be read, naming it; empty when it was read
};

// The rows of each of `names` (UTF-8, compared exactly) on the server with the display name
// `server`, from the file at `path`. A file that does not exist holds no rows.
HistoryRead ReadHistory(const std::string& path, std::string_view server,
                        const std::vector<std::string>& names);

// Implementation details only, past this point.

// Fills the buffer with up to `size` bytes: how many, 0 at the end, nothing on a failed read.
using HistorySource = std::function<std::optional<std::size_t>(char* buffer, std::size_t size)>;

inline constexpr std::size_t kHistoryBlockSize = std::size_t{1} << 20;
// A record longer than this is not a row (a name is never that long); it is skipped unread, so
// a damaged file cannot make the reader hold it whole.
inline constexpr std::size_t kLongestHistoryRecord = std::size_t{1} << 20;

// ReadHistory over any source, reading `blockSize` bytes at a time.
HistoryRead ScanHistory(const HistorySource& source, std::string_view server,
                        const std::vector<std::string>& names,
                        std::size_t blockSize = kHistoryBlockSize);

}  // namespace pelmora
