// What a scan of the history file asks and learns: the names asked on one server, and for each
// name where its rows are, their times and their figures. Memory holds 16 bytes a row of the
// asked names, whatever their lines hold or the file's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "history/history_columns.h"

namespace pelmora {

struct HistoryQuery {
  std::string serverName;          // the server's display name, UTF-8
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
  // The longest text of each number column (likes, ..., duo rank: the columns' order, from
  // kFirstNumberColumn), 0 when always empty.
  std::array<std::size_t, kHistoryColumnCount - kFirstNumberColumn> widestNumber{};
  std::size_t WidestNumber(HistoryColumn column) const {
    return widestNumber[static_cast<std::size_t>(column) - kFirstNumberColumn];
  }
  // The largest change of power between rows next to each other in time order.
  std::uint64_t largestStep = 0;
};

// Takes a row into the figures (not its place): the powers, the widths, and the step from the
// power of the row before it in time order, when there is one.
void CountIntoFigures(NameRows& figures, const HistoryRow& row,
                      std::optional<std::int64_t> previousPower);

// How far apart two powers are, whatever their signs.
std::uint64_t Distance(std::int64_t a, std::int64_t b);

struct HistoryScan {
  std::vector<NameRows> names;  // one an asked name
  HistoryLayout layout;
  // Records holding an asked name that are not valid rows (a cut line, a line edited by hand),
  // and the line numbers of the first few of them. Lines of other names are not looked at.
  long long skippedLines = 0;
  std::vector<long long> firstSkippedLines;
};

inline constexpr std::size_t kListedSkippedLines = 5;

}  // namespace pelmora
