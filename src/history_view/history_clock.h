// The machine's local time, for showing the history's UTC times to the person who reads them.
// The platform's own time zone rules decide (on Linux the TZ variable and the zone database; on
// Windows the system's time zone).
#pragma once

#include <cstdint>
#include <string>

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

// "YYYY-MM-DD HH:MM" in local time.
std::string LocalMinuteText(std::int64_t utcSeconds);

// LocalMinuteText for many times in a row, asking the system about twice a UTC day of them: a
// day whose start and end have one offset has it throughout (a zone changes its offset a few
// times a year at most), and only the times of a day that holds a change are each looked up.
class LocalClock {
 public:
  std::string MinuteText(std::int64_t utcSeconds);

 private:
  std::int64_t day_ = 0;
  bool known_ = false;
  bool uniform_ = false;  // one offset the whole day
  std::int64_t offset_ = 0;
};

}  // namespace pelmora
