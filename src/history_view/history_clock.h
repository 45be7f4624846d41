// The machine's local time, for showing the history's UTC times to the person who reads them.
// The platform's own time zone rules decide (on Linux the TZ variable and the zone database; on
// Windows the system's time zone).
#pragma once

#include <cstdint>
#include <string>

#include "history/local_time.h"

namespace pelmora {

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
