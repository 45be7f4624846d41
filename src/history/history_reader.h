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

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "history/csv_fields.h"
#include "history/history_file.h"
#include "history/history_row.h"
#include "history/record_reader.h"

namespace pelmora {

struct HistoryQuery {
  std::string server;              // the server's display name, UTF-8
  std::vector<std::string> names;  // UTF-8, compared exactly
  // Rows with since <= time < until, in UTC seconds.
  std::int64_t since = std::numeric_limits<std::int64_t>::min();
  std::int64_t until = std::numeric_limits<std::int64_t>::max();
};

// Where a row is in the file, and its time.
struct RowPlace {
  std::int64_t time = 0;
  std::uint64_t spot = 0;  // the record's offset << kRecordLengthBits | its length
};

// A record longer than this is not a row (a name is never that long); it is skipped unread, so
// a damaged file cannot make the reader hold it whole.
inline constexpr int kRecordLengthBits = 20;
inline constexpr std::size_t kLongestHistoryRecord = (std::size_t{1} << kRecordLengthBits) - 1;

// What the scan learned of one asked name's rows.
struct NameRows {
  std::deque<RowPlace> places;  // in time order (equal times in file order)
  std::int64_t lowestPower = 0;
  std::int64_t highestPower = 0;
  // The longest text of each number column (likes, ..., duo rank: the columns' order), 0 when
  // always empty.
  std::array<std::size_t, 6> widestNumber{};
  // The largest change of power between rows next to each other in time order.
  std::uint64_t largestStep = 0;
};

// Takes a row into the figures (not its place): the powers, the widths, and the step from the
// power of the row before it in time order, when there is one.
void CountIntoFigures(NameRows& figures, const HistoryRow& row,
                      std::optional<std::int64_t> previousPower);

struct HistoryScan {
  std::vector<NameRows> names;  // one an asked name
  HistoryLayout layout;
  // Records holding an asked name that are not valid rows (a cut line, a line edited by hand),
  // and the line numbers of the first few of them. Lines of other names are not looked at.
  long long skippedLines = 0;
  std::vector<long long> firstSkippedLines;
};

inline constexpr std::size_t kListedSkippedLines = 5;
inline constexpr std::size_t kHistoryBlockSize = std::size_t{1} << 20;

// The rows of the asked names in the input, read from its start `blockSize` bytes at a time. A
// file that is empty holds none; one whose first line is not a history header is not read.
// `name` names the file in messages.
HistoryResult<HistoryScan> ScanHistory(HistoryInput& input, const HistoryQuery& query,
                                       const std::string& name,
                                       std::size_t blockSize = kHistoryBlockSize);

inline constexpr std::size_t kHistoryRowWindow = std::size_t{1} << 18;

// Reads the rows at the places again, one at a time, in order, through a window of the file
// `window` bytes long (longer where a record is).
class HistoryRowReader {
 public:
  HistoryRowReader(HistoryInput& input, const HistoryLayout& layout, std::string name,
                   std::size_t window = kHistoryRowWindow)
      : input_(input), records_(layout), name_(std::move(name)), windowSize_(window) {}
  HistoryResult<HistoryRow> Read(const RowPlace& place);

 private:
  HistoryInput& input_;
  RecordReader records_;
  std::string name_;            // the file's, for messages
  std::size_t windowSize_;      // how many bytes a refill of the window asks for, at least
  std::string window_;          // the bytes of the file from windowStart_ on
  std::size_t windowHeld_ = 0;  // how many of them were read
  std::uint64_t windowStart_ = 0;
};

}  // namespace pelmora
