// Local time on POSIX systems: the C library's reading of TZ and the zone database, which keep
// each zone's rules for every year, summer time included.
#include <ctime>

#include "history/local_time.h"

namespace pelmora {

LocalTime ToLocalTime(std::int64_t utcSeconds) {
  // localtime_r need not read TZ itself; tzset makes it follow a TZ set after the start.
  tzset();
  const auto moment = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,  local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_gmtoff};
}

std::int64_t FromLocalTime(const LocalTime& local) {
  tzset();
  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  parts.tm_isdst = -1;  // the zone's rules decide
  return static_cast<std::int64_t>(std::mktime(&parts));
}

}  // namespace pelmora
