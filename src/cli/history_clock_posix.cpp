#include <ctime>

#include "cli/history_clock.h"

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

}  // namespace pelmora
