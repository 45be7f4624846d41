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

// Text as wide as its room is kept whole; one column wider, it is cut and ends in "…", never
// wider than the room (a wide character that would stand half outside is left out too).
TEST(HistoryText, ShortenedToWidth) {
  const struct {
    const char* text;
    int width;
    const char* shown;
  } cases[] = {
      {"Quillfen", 9, "Quillfen"},   {"Quillfen", 8, "Quillfen"}, {"Quillfen", 7, "Quillf…"},
      {"艾欧尼亚", 8, "艾欧尼亚"},   {"艾欧尼亚", 7, "艾欧尼…"},  {"艾欧尼亚", 6, "艾欧…"},
      {"雾港旅人x", 9, "雾港旅人x"}, {"雾港旅人x", 8, "雾港旅…"}, {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenedToWidth(c.text, c.width), c.shown) << c.text << ", " << c.width;
    EXPECT_LE(DisplayWidth(ShortenedToWidth(c.text, c.width)), c.width) << c.text;
  }
}

// A power that did not change is shown as 0, neither "+0" nor "-0"; a rise has its "+".
TEST(HistoryText, UnchangedPowerHasNoSign) {
  std::vector<HistoryRow> rows = ThreeDays("a");
  rows[1].power = rows[0].power;      // 1368, 1368
  rows[2].power = rows[1].power + 1;  // 1369
  const std::string text = HistoryText("a", "艾欧尼亚", rows);
  // The change column ends each row line but the first full one's, after its time and power.
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 6u) << text;
  EXPECT_TRUE(lines[3].ends_with("   1368       0")) << lines[3];
  EXPECT_TRUE(lines[4].find("   1369      +1") != std::string::npos) << lines[4];
  EXPECT_EQ(text.find("+0"), std::string::npos) << text;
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
