// Local time for the history's readers: the platform's time zone rules, daylight saving time
// included. TZ decides on Linux (under Wine, the TZ the Windows program started with; see
// tests/history_cli_test.py).
#include "history_view/history_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace pelmora {
namespace {

#ifndef _WIN32
TEST(HistoryClock, LocalTimeFollowsTz) {
  const struct {
    const char* zone;
    std::int64_t utc;
    const char* text;
    std::int64_t offset;
  } cases[] = {
      {"UTC", 1796112000, "2026-12-01 08:00", 0},                   // 2026-12-01T08:00:00Z
      {"Asia/Shanghai", 1796112000, "2026-12-01 16:00", 8 * 3600},  //
      {"America/New_York", 1796112000, "2026-12-01 03:00", -5 * 3600},
      {"America/New_York", 1782892800, "2026-07-01 04:00", -4 * 3600},  // summer time
      {"Asia/Shanghai", 1796140800, "2026-12-02 00:00", 8 * 3600},      // 16:00Z: midnight there
  };
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    EXPECT_EQ(LocalMinuteText(c.utc), c.text) << c.zone;
    EXPECT_EQ(ToLocalTime(c.utc).offset, c.offset) << c.zone;
  }
  saved != nullptr ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
  tzset();
}
#endif

}  // namespace
}  // namespace pelmora
