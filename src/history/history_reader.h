// Reading the rows of some names on one server out of the history file, in two steps. The scan
// streams the file in large blocks and searches each for the bytes of an asked name (in UTF-8 and
// in GBK), the way grep searches; only the records that hold one are parsed, and of each row it
// keeps where it is and its time. The rows are then read again from there, in time order, one at
// a time. Memory holds 16 bytes a row of the asked names, whatever their lines hold or the file's
// size.
//
// The file is read as RFC 4180 CSV, as this program writes it and as spreadsheets save it again:
// a header line whose names place the columns (in any order, other columns ignored), fields bare
// or quoted, CR LF, LF or CR line ends, UTF-8 with or without a byte order mark, and each line
// that is not UTF-8 read as GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "history/history_scan.h"
#include "history/row_parser.h"

namespace pelmora {

inline constexpr std::size_t kHistoryBlockSize = std::size_t{1} << 20;

// The rows of the asked names in the input, read from its start `blockSize` bytes at a time. A
// file that is empty holds none; one whose first line is not a history header is not read.
// `name` names the file in messages.
HistoryResult<HistoryScan> ScanHistory(HistoryInput& input, const HistoryQuery& query,
                                       const std::string& name,
                                       std::size_t blockSize = kHistoryBlockSize);

// The names with rows on the server, each once, in the order their first rows stand in the file.
HistoryResult<std::vector<std::string>> NamesOnServer(HistoryInput& input,
                                                      const std::string& serverName,
                                                      const std::string& name);

inline constexpr std::size_t kHistoryRowWindow = std::size_t{1} << 18;

// Reads the rows at the places again, one at a time, in order, through a window of the file
// `window` bytes long (longer where a record is).
class HistoryRowReader {
 public:
  HistoryRowReader(HistoryInput& input, const HistoryLayout& layout, std::string name,
                   std::size_t window = kHistoryRowWindow)
      : input_(input), rows_(layout), name_(std::move(name)), windowSize_(window) {}
  HistoryResult<HistoryRow> Read(const RowPlace& place);

 private:
  HistoryInput& input_;
  RowParser rows_;
  std::string name_;            // the file's, for messages
  std::size_t windowSize_;      // how many bytes a refill of the window asks for, at least
  std::string window_;          // the bytes of the file from windowStart_ on
  std::size_t windowHeld_ = 0;  // how many of them were read
  std::uint64_t windowStart_ = 0;
};

}  // namespace pelmora
