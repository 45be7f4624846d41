#include "history_view/history_clock.h"

#include <cstdio>

namespace pelmora {

std::string LocalMinuteText(std::int64_t utcSeconds) {
  const LocalTime local = ToLocalTime(utcSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.year, local.month, local.day,
                local.hour, local.minute);
  return text;
}

}  // namespace pelmora
