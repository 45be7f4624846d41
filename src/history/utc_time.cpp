/*
 * Converts between seconds since the epoch and the text "YYYY-MM-DDTHH:MM:SSZ" through day counts:
 * DaysFromCivil and CivilFromDays map dates to days, and the time of day is split off by rounding
 * down, so times before 1970 stay right. ParseUtcTime checks every character and the date's range
 * before converting. UtcTimeReader and UtcTimeWriter keep the last day they handled, so that for
 * times on that same day only the time of day is parsed or rewritten.
 */
#include "history/utc_time.h"

#include <algorithm>

namespace pelmora {
namespace {

// The value of the two decimal digits at text[at], or -1 when one is not a digit.
inline int TwoDigits(std::string_view text, std::size_t at) {
  // Unsigned after the subtraction, a byte below '0' wraps to a large value, so one test rejects
  // both sides.
  const auto high = static_cast<unsigned>(text[at] - '0');
  const auto low = static_cast<unsigned>(text[at + 1] - '0');
  return high <= 9 && low <= 9 ? static_cast<int>(high * 10 + low) : -1;
}

// The seconds of "HH:MM:SSZ" at the end of a time text of the right length, or nothing.
std::optional<std::int64_t> SecondsOfDay(std::string_view text) {
  // Every caller has already checked the length is kUtcTimeTextSize, so indices up to 19 are in
  // range.
  if (text[13] != ':' || text[16] != ':' || text[19] != 'Z') return std::nullopt;
  const int hour = TwoDigits(text, 11);
  const int minute = TwoDigits(text, 14);
  const int second = TwoDigits(text, 17);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return hour * 3600 + minute * 60 + second;
}

// The days since the epoch of the day that holds `seconds`.
std::int64_t DaysOf(std::int64_t seconds) {
  return FloorDiv(seconds, kSecondsPerDay);
}

bool IsLeapYear(std::int64_t year) {
  // 1900 is not a leap year, 2000 is.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int DaysInMonth(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so the leap day ends the year; January and February belong to
  // the year before.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Days before the month counted from March: March gives 0, April (153 + 2) / 5 = 31.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 days make 400 years; for 1970-01-01, era 4 and dayOfEra 135080 give 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  // Indices 10 and 11 are January and February of the next civil year, hence the +1 below.
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::array<char, kUtcTimeTextSize> UtcTimeChars(std::int64_t seconds) {
  const std::int64_t days = DaysOf(seconds);
  // Rounding the days down keeps ofDay within 0..86399 also for negative seconds.
  const std::int64_t ofDay = seconds - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  std::array<char, kUtcTimeTextSize> out{'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                                         'T', '0', '0', ':', '0', '0', ':', '0', '0', 'Z'};
  PutDigits(&out[0], date.year, 4);
  PutDigits(&out[5], date.month, 2);
  PutDigits(&out[8], date.day, 2);
  PutDigits(&out[11], ofDay / 3600, 2);
  PutDigits(&out[14], ofDay / 60 % 60, 2);
  PutDigits(&out[17], ofDay % 60, 2);
  return out;
}

std::string UtcTimeText(std::int64_t seconds) {
  const auto chars = UtcTimeChars(seconds);
  return std::string(chars.begin(), chars.end());
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  if (text.size() != kUtcTimeTextSize || text[4] != '-' || text[7] != '-' || text[10] != 'T') {
    return std::nullopt;
  }
  const int century = TwoDigits(text, 0);
  const int yearOfCentury = TwoDigits(text, 2);
  // A non-digit in either pair makes the year -1, which the check below refuses.
  const int year = century < 0 || yearOfCentury < 0 ? -1 : century * 100 + yearOfCentury;
  const int month = TwoDigits(text, 5);
  const int day = TwoDigits(text, 8);
  const auto ofDay = SecondsOfDay(text);
  // The month's range is checked before DaysInMonth indexes by it.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || !ofDay) {
    return std::nullopt;
  }
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
             kSecondsPerDay +
         *ofDay;
}

std::optional<std::int64_t> UtcTimeReader::Seconds(std::string_view text) {
  // When "YYYY-MM-DDT" matches the last date parsed, only the time of day is checked and added to
  // that midnight.
  if (known_ && text.size() == kUtcTimeTextSize &&
      text.starts_with(std::string_view(date_.data(), date_.size()))) {
    const auto ofDay = SecondsOfDay(text);
    if (!ofDay) return std::nullopt;
    return dayStart_ + *ofDay;
  }
  const auto seconds = ParseUtcTime(text);
  if (seconds) {
    // Cached only after a full parse succeeds, so date_ holds a real date; SecondsOfDay cannot
    // fail here, as ParseUtcTime already checked it.
    std::copy_n(text.begin(), date_.size(), date_.begin());
    dayStart_ = *seconds - *SecondsOfDay(text);
    known_ = true;
  }
  return seconds;
}

std::array<char, kUtcTimeTextSize> UtcTimeWriter::Chars(std::int64_t seconds) {
  const std::int64_t days = DaysOf(seconds);
  // The date part is rebuilt only when the day changes; the time of day is rewritten on every
  // call.
  if (!known_ || days != day_) {
    text_ = UtcTimeChars(days * kSecondsPerDay);
    day_ = days;
    known_ = true;
  }
  const std::int64_t ofDay = seconds - days * kSecondsPerDay;
  PutDigits(&text_[11], ofDay / 3600, 2);
  PutDigits(&text_[14], ofDay / 60 % 60, 2);
  PutDigits(&text_[17], ofDay % 60, 2);
  return text_;
}

}  // namespace pelmora
