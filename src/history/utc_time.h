// Time as the history keeps it: seconds since 1970-01-01 00:00:00 UTC, the proleptic Gregorian
// calendar, and the text form of a row's time, "YYYY-MM-DDTHH:MM:SSZ". The same on every
// platform, whatever its time zone or its C library's range. The time's text form is written here
// and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

inline constexpr std::int64_t kSecondsPerDay = 86400;

// `value` divided by `by` (> 0), rounded down: -1 / 86400 is day -1, not day 0.
constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t by) {
  return value >= 0 ? value / by : -((-value - 1) / by) - 1;
}

// Writes `value` (0 <= value < 10^width) as `width` digits at `at`, zeros in front: 7 -> "07".
inline void PutDigits(char* at, std::int64_t value, int width) {
  for (int k = width - 1; k >= 0; --k, value /= 10) at[k] = static_cast<char>('0' + value % 10);
}

// Days since 1970-01-01 of a date, and back (Howard Hinnant's algorithms).
struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
CivilDate CivilFromDays(std::int64_t days);
// 28..31; month 1..12.
int DaysInMonth(std::int64_t year, int month);

// "YYYY-MM-DDTHH:MM:SSZ" for seconds since the epoch; years 0..9999.
std::string UtcTimeText(std::int64_t seconds);
// The same text held in place, for writers of a row a line, which would otherwise allocate it.
inline constexpr std::size_t kUtcTimeTextSize = 20;
std::array<char, kUtcTimeTextSize> UtcTimeChars(std::int64_t seconds);
// The seconds of such a text, strictly in that form and a real date and time; nothing otherwise.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);

// ParseUtcTime and UtcTimeChars for rows a line: rows next to each other mostly fall on one day,
// so the last day's date is kept and, while it holds, only the time of day is worked out.
class UtcTimeReader {
 public:
  std::optional<std::int64_t> Seconds(std::string_view text);

 private:
  bool known_ = false;
  std::array<char, 11> date_{};  // "YYYY-MM-DDT" of the last time read
  std::int64_t dayStart_ = 0;    // its midnight
};
class UtcTimeWriter {
 public:
  std::array<char, kUtcTimeTextSize> Chars(std::int64_t seconds);

 private:
  bool known_ = false;
  std::int64_t day_ = 0;  // the day of text_, in days since the epoch
  std::array<char, kUtcTimeTextSize> text_{};
};

}  // namespace pelmora
