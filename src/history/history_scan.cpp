/*
 * Keeps a name's running figures as its rows arrive: lowest and highest power, the largest power
 * step between rows, and the widest text of each number column. NumberLength counts digits plus a
 * minus sign, and Distance gives the unsigned gap between two powers.
 */
#include "history/history_scan.h"

#include <algorithm>

namespace pelmora {
namespace {

// The length of the number's text, 0 when absent.
std::size_t NumberLength(std::optional<int> value) {
  if (!value) return 0;
  std::size_t length = *value < 0 ? 2 : 1;
  auto magnitude = static_cast<unsigned>(*value);
  // Negating in unsigned also covers the lowest int: -2147483648 gives magnitude 2147483648, so
  // the length is 2 + 9 = 11.
  if (*value < 0) magnitude = 0 - magnitude;
  for (; magnitude >= 10; magnitude /= 10) ++length;
  return length;
}

}  // namespace

std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  // Subtracting the smaller from the larger in unsigned gives the exact gap without overflow:
  // INT64_MAX and INT64_MIN give 2^64-1.
  return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
               : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

void CountIntoFigures(NameRows& figures, const HistoryRow& row,
                      std::optional<std::int64_t> previousPower) {
  if (!previousPower) {
    // With no previous power and no places yet, this row's power seeds both bounds, so the
    // starting 0 never stands as a bound.
    if (figures.places.empty()) figures.lowestPower = figures.highestPower = row.power;
  } else {
    figures.largestStep = std::max(figures.largestStep, Distance(row.power, *previousPower));
  }
  figures.lowestPower = std::min(figures.lowestPower, row.power);
  figures.highestPower = std::max(figures.highestPower, row.power);
  std::size_t column = 0;
  for (const HistoryColumnInfo& info : kHistoryColumns) {
    // Columns without a number are skipped without advancing `column`, so widestNumber counts
    // number columns only.
    if (info.number == nullptr) continue;
    figures.widestNumber[column] =
        std::max(figures.widestNumber[column], NumberLength(row.*info.number));
    ++column;
  }
}

}  // namespace pelmora
