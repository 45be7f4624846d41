// pelmora-cli --history as text: terminal widths, and the table in local time with its sparkline.
#include "history_view/history_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "history_rows.h"
#include "history_view/display_width.h"

namespace pelmora {
namespace {

TEST(HistoryText, DisplayWidth) {
  const struct {
    const char* text;
    int width;
  } cases[] =
      {
          {"", 0},         {"Quillfen", 8},
          {"艾欧尼亚", 8}, {"风 之子", 7},
          {"ＡＢ", 4},     {"▁█", 2},
          {"·", 1},        {"雾港旅人x", 9},
          {"한글", 4},     {"\xF0\xA0\x80\x80", 2},  // U+20000, a CJK extension B character
      };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

#ifndef _WIN32
// Local time follows TZ; the table's columns line up in a terminal, as wide as the headings of the
// messages' language (English here; tests/history_cli_test.py shows the Chinese ones lined up).
TEST(HistoryText, TableInLocalTime) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "Asia/Shanghai", 1);
  const std::string text = HistoryText("雾港旅人", "艾欧尼亚", ThreeDays("雾港旅人"));
  saved != nullptr ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
  tzset();
  EXPECT_EQ(text,
            "雾港旅人 · 艾欧尼亚\n"
            "time              power  change  likes  solo  duo\n"
            "2026-12-01 16:00   1368            321    15   27\n"
            "2026-12-02 16:00   1380     +12\n"
            "2026-12-03 16:00   1377      -3    330  1024    9\n"
            "▁█▇  first 1368  last 1377  lowest 1368  highest 1380\n");
}
#endif

}  // namespace
}  // namespace pelmora
