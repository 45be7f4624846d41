/*
 * Turns UTC seconds into "YYYY-MM-DD HH:MM" local text, either by asking the platform for each
 * time or, through LocalClock, by caching one UTC day's offset. LocalClock remembers the last day
 * it looked up and whether that day's offset held from its first second to its last. Only a day
 * whose offset changes falls back to a lookup for each time.
 */
#include "history_view/history_clock.h"

#include <cstdio>

#include "history/utc_time.h"

namespace pelmora {

namespace {

// "YYYY-MM-DD HH:MM", written digit by digit: a history of a million rows writes a million.
std::string MinuteTextOf(const LocalTime& local) {
  // A year outside 0..9999 does not fit the four-digit template, so snprintf writes it at whatever
  // width it needs.
  if (local.year < 0 || local.year > 9999) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.year, local.month, local.day,
                  local.hour, local.minute);
    return text;
  }
  // The template already holds the separators, and PutDigits overwrites only the digit positions.
  std::string text = "0000-00-00 00:00";
  PutDigits(&text[0], local.year, 4);
  PutDigits(&text[5], local.month, 2);
  PutDigits(&text[8], local.day, 2);
  PutDigits(&text[11], local.hour, 2);
  PutDigits(&text[14], local.minute, 2);
  return text;
}

}  // namespace

std::string LocalMinuteText(std::int64_t utcSeconds) {
  return MinuteTextOf(ToLocalTime(utcSeconds));
}

std::string LocalClock::MinuteText(std::int64_t utcSeconds) {
  // FloorDiv puts a negative time in the day before it rather than rounding toward zero.
  const std::int64_t day = FloorDiv(utcSeconds, kSecondsPerDay);
  if (!known_ || day != day_) {
    day_ = day;
    known_ = true;
    offset_ = ToLocalTime(day * kSecondsPerDay).offset;
    // The offset is compared at the day's first and last second; if they are equal, the cached
    // offset is used for the whole day.
    uniform_ = ToLocalTime((day + 1) * kSecondsPerDay - 1).offset == offset_;
  }
  if (!uniform_) return LocalMinuteText(utcSeconds);
  // Example: an offset of 28800 and a time of 0 give seconds 28800, day 0 and ofDay 28800, so the
  // hour is 8 and the minute 0.
  const std::int64_t seconds = utcSeconds + offset_;
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t ofDay = seconds - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  return MinuteTextOf({static_cast<int>(date.year), static_cast<int>(date.month),
                       static_cast<int>(date.day), static_cast<int>(ofDay / 3600),
                       static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60), offset_});
}

}  // namespace pelmora
