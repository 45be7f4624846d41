// pelmora-cli's history output: the sparkline, terminal widths, the text table in local time and
// JSON Lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "cli/history_clock.h"
#include "cli/history_json.h"
#include "cli/history_text.h"
#include "cli/sparkline.h"

namespace pelmora {
namespace {

TEST(Sparkline, Levels) {
  const struct {
    std::vector<std::int64_t> values;
    std::size_t width;
    const char* line;
  } cases[] = {
      {{}, 10, ""},
      {{5}, 10, "▄"},
      {{7, 7, 7}, 10, "▄▄▄"},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 10, "▁▂▃▄▅▆▇█"},
      {{1368, 1380, 1377}, 10, "▁█▇"},
      {{-5, 5}, 10, "▁█"},
      // Longer than the width: each block the mean of its share.
      {{0, 0, 10, 10, 0, 0}, 3, "▁█▁"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, "▁█"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sparkline(c.values, c.width), c.line) << testing::PrintToString(c.values);
  }
}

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

// The rows of the fixture: a full row, a power-only one, a rise and a fall.
std::vector<HistoryRow> Rows(std::string name) {
  return {
      {1796112000, "艾欧尼亚", name, 1368, 321, 1234, 56, 78, 15, 27},   // 2026-12-01T08:00:00Z
      {1796198400, "艾欧尼亚", name, 1380, {}, {}, {}, {}, {}, {}},      // 2026-12-02T08:00:00Z
      {1796284800, "艾欧尼亚", name, 1377, 330, 1250, 50, 77, 1024, 9},  // 2026-12-03T08:00:00Z
  };
}

#ifndef _WIN32
// Local time follows TZ; the table's columns line up in a terminal, Chinese labels included.
TEST(HistoryText, TableInLocalTime) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "Asia/Shanghai", 1);
  const std::string text = HistoryText("雾港旅人", "艾欧尼亚", Rows("雾港旅人"));
  setenv("TZ", "America/New_York", 1);
  EXPECT_EQ(LocalMinuteText(1796112000), "2026-12-01 03:00");
  saved != nullptr ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
  tzset();
  EXPECT_EQ(text,
            "雾港旅人 · 艾欧尼亚\n"
            "时间              战斗力  变化   赞  单排  双排\n"
            "2026-12-01 16:00    1368        321    15    27\n"
            "2026-12-02 16:00    1380   +12\n"
            "2026-12-03 16:00    1377    -3  330  1024     9\n"
            "▁█▇  最初 1368  最新 1377  最低 1368  最高 1380\n");
}
#endif

TEST(HistoryJson, NullForWhatWasNotRead) {
  EXPECT_EQ(HistoryJsonLines(1, Rows("a\"b\\c\n")),
            "{\"time\":\"2026-12-01T08:00:00Z\",\"server\":\"艾欧尼亚\",\"serverIndex\":1,"
            "\"name\":\"a\\\"b\\\\c\\u000a\",\"power\":1368,\"likes\":321,\"baseScore\":1234,"
            "\"winRateBonus\":56,\"winsBonus\":78,\"soloRank\":15,\"duoRank\":27}\n"
            "{\"time\":\"2026-12-02T08:00:00Z\",\"server\":\"艾欧尼亚\",\"serverIndex\":1,"
            "\"name\":\"a\\\"b\\\\c\\u000a\",\"power\":1380,\"likes\":null,\"baseScore\":null,"
            "\"winRateBonus\":null,\"winsBonus\":null,\"soloRank\":null,\"duoRank\":null}\n"
            "{\"time\":\"2026-12-03T08:00:00Z\",\"server\":\"艾欧尼亚\",\"serverIndex\":1,"
            "\"name\":\"a\\\"b\\\\c\\u000a\",\"power\":1377,\"likes\":330,\"baseScore\":1250,"
            "\"winRateBonus\":50,\"winsBonus\":77,\"soloRank\":1024,\"duoRank\":9}\n");
}

}  // namespace
}  // namespace pelmora
