// The machine's local time, for the times people read and type: the platform's own time zone
// rules decide (on Linux the TZ variable and the zone database; on Windows the system's time
// zone, each year by the rules it had then).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmora {

struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // Local time minus UTC at that moment, in seconds (daylight saving time included).
  std::int64_t offset = 0;
};

LocalTime ToLocalTime(std::int64_t utcSeconds);

// The UTC seconds of a local date and time (its offset ignored); where summer time makes the
// local time twice, the first, and where it skips it, the moment after the gap.
std::int64_t FromLocalTime(const LocalTime& local);

// A local date and time as a spreadsheet writes one back when it saves a history again:
// "2026/1/5 20:00", "2026-01-05 20:00", with or without seconds; nothing for any other text or
// a date or time that is not real.
std::optional<LocalTime> ParseSpreadsheetTime(std::string_view text);

}  // namespace pelmora
