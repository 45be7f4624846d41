// Local time for the history's readers: the platform's time zone rules, daylight saving time
// included, each year by the rules it had. TZ decides on Linux (under Wine, the TZ the Windows
// program started with; see tests/history_cli_test.py and the history_clock_zone_rules test).
#include "history_view/history_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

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
      // The United States began summer time in March from 2007 on, in April before.
      {"America/New_York", 1142856000, "2006-03-20 07:00", -5 * 3600},  // 2006-03-20T12:00:00Z
      {"America/New_York", 1174392000, "2007-03-20 08:00", -4 * 3600},  // 2007-03-20T12:00:00Z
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

// Each year by its own rules: the United States moved the start of summer time from April to
// March in 2007, so 20 March is winter time in 2006 and summer time in 2007. Windows' zone keeps
// both rules (its dynamic time zone); the conversion that applies this year's rule to every year
// gives 2006 summer time. Run under Wine with TZ=America/New_York by the history_clock_zone_rules
// test; elsewhere the zone is another and the case has nothing to check.
TEST(HistoryClock, EachYearByTheRulesItHad) {
#ifndef _WIN32
  GTEST_SKIP() << "LocalTimeFollowsTz has these rows for Linux";
#else
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  ASSERT_NE(GetDynamicTimeZoneInformation(&zone), TIME_ZONE_ID_INVALID);
  if (std::wstring(zone.TimeZoneKeyName) != L"Eastern Standard Time") {
    GTEST_SKIP() << "the system's time zone is not Eastern Standard Time";
  }
  const struct {
    std::int64_t utc;
    const char* text;
    std::int64_t offset;
  } cases[] = {
      {1142856000, "2006-03-20 07:00", -5 * 3600},  // 2006-03-20T12:00:00Z
      {1174392000, "2007-03-20 08:00", -4 * 3600},  // 2007-03-20T12:00:00Z
      {1796112000, "2026-12-01 03:00", -5 * 3600},  // 2026-12-01T08:00:00Z
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalMinuteText(c.utc), c.text) << c.utc;
    EXPECT_EQ(ToLocalTime(c.utc).offset, c.offset) << c.utc;
    LocalTime local = ToLocalTime(c.utc);
    EXPECT_EQ(FromLocalTime(local), c.utc) << c.utc;
  }
#endif
}

}  // namespace
}  // namespace pelmora
