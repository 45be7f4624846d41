// The SVG chart: names escaped as XML needs, and coordinates that stay numbers for any rows (one
// row, one power, one moment). The whole chart is parsed as XML in tests/history_cli_test.py.
#include "history_view/svg_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "history_rows.h"
#include "history_view/chart_ticks.h"
#include "history_view/history_clock.h"

namespace pelmora {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(SvgChart, NamesEscaped) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"<&\">", "&lt;&amp;\"&gt;"},
      {"a\nb\tc", "a\nb\tc"},  // text content keeps them; names cannot hold them anyway
      {std::string("x\x01y"), "x\xEF\xBF\xBDy"},  // XML cannot hold U+0001
      {"风 之子", "风 之子"},
  };
  for (const auto& c : cases) {
    const std::string svg = ChartOf("艾欧尼亚", {{c.name, ThreeDays(c.name)}});
    EXPECT_NE(svg.find("<g class=\"series\" stroke=\"#0072B2\" fill=\"#0072B2\">\n<title>" +
                       c.shown + "</title>"),
              std::string::npos)
        << c.shown;
    EXPECT_EQ(Count(svg, "<title>" + c.shown + " "), 3u) << c.shown;  // each point's
  }
}

TEST(SvgChart, AnyRowsGiveNumbers) {
  HistoryRow one = ThreeDays("a")[0];
  std::vector<HistoryRow> sameMoment = ThreeDays("b");
  for (HistoryRow& row : sameMoment) row.time = one.time;
  std::vector<HistoryRow> samePower = ThreeDays("c");
  for (HistoryRow& row : samePower) row.power = 1368;
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::vector<HistoryRow>>> series;
    std::size_t points;  // 0: one a pixel column the rows fall in
  } cases[] = {
      {"one row", {{"a", {one}}}, 1},
      {"one moment", {{"b", sameMoment}}, 3},
      {"one power", {{"c", samePower}}, 3},
      {"a name without rows beside one with", {{"d", {}}, {"a", ThreeDays("a")}}, 3},
      {"no rows at all", {{"d", {}}}, 0},
  };
  const std::regex number(R"re(^-?\d+(\.\d+)?$)re");
  const std::regex coordinate(R"re( (?:c[xy]|x[12]?|y[12]?)="([^"]*)")re");
  for (const auto& c : cases) {
    const std::string svg = ChartOf("艾欧尼亚", c.series);
    EXPECT_EQ(Count(svg, "<circle "), c.points) << c.label;
    EXPECT_EQ(Count(svg, "<g class=\"series\""), c.series.size()) << c.label;
    int coordinates = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), coordinate);
         it != std::sregex_iterator(); ++it, ++coordinates) {
      EXPECT_TRUE(std::regex_match((*it)[1].str(), number)) << c.label << ": " << (*it)[0];
    }
    EXPECT_GT(coordinates, 20) << c.label;  // the axes' lines and labels at least
    EXPECT_EQ(svg.find("nan"), std::string::npos) << c.label;
    EXPECT_EQ(svg.find("inf"), std::string::npos) << c.label;
  }
}

// Powers past 2^53 stay numbers; the labels stay short and inside the picture.
TEST(SvgChart, HugePowers) {
  std::vector<HistoryRow> rows = ThreeDays("a");
  rows[0].power = std::int64_t{1} << 62;
  rows[1].power = (std::int64_t{1} << 62) - 1000;
  rows[2].power = -(std::int64_t{1} << 61);
  const std::string svg = ChartOf("艾欧尼亚", {{"a", rows}});
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_NE(svg.find("×10^"), std::string::npos);
  const std::regex label(R"re(text-anchor="end">(-?\d+)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != std::sregex_iterator();
       ++it) {
    EXPECT_LE((*it)[1].str().size(), 8u) << (*it)[0];  // a sign and seven digits
  }
}

// The legend's entries as drawn: each <text> of the legend group with its x, its baseline and
// its text; and the picture's height.
struct LegendText {
  double x;
  double y;
  std::string text;
};
std::vector<LegendText> LegendTexts(const std::string& svg) {
  std::vector<LegendText> texts;
  const std::string legend = svg.substr(svg.find("<g class=\"legend\">"));
  const std::regex text(R"re(<text x="([0-9.]+)" y="([0-9.]+)">([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(legend.begin(), legend.end(), text);
       it != std::sregex_iterator(); ++it) {
    texts.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[3].str()});
  }
  return texts;
}
double Height(const std::string& svg) {
  std::smatch match;
  EXPECT_TRUE(std::regex_search(svg, match, std::regex(R"re(<svg [^>]*height="([0-9]+)")re")));
  return match.empty() ? 0 : std::stod(match[1].str());
}

// The most a text takes in the 12-px face: a full em a character.
double WidestPixels(const std::string& utf8) {
  return 12.0 * static_cast<double>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
         }));
}

// A long name is shortened in the legend and whole in its series' title; every name of the
// legend stays inside the picture, which grows to hold every legend row; up to twenty-four names
// are told apart by colour and dash, and past them the legend says how many more there are.
TEST(SvgChart, LegendOfManyAndLongNames) {
  const std::string longName = "A-very-long-player-name-that-runs-on-and-on";
  const std::string wideName = "WWWWWWWWWWWWWWWWWWWWWWWW";  // as wide as Latin letters come
  const std::string chineseName = "风之子风之子风之子风之子风之子风之子";
  const struct {
    int names;
    std::size_t styles;   // told apart
    std::size_t entries;  // legend texts
    const char* more;     // the legend's last text; empty: none
  } cases[] = {
      {3, 3, 3, ""},    {12, 12, 12, ""},           {13, 13, 13, ""},           {14, 14, 14, ""},
      {24, 24, 24, ""}, {25, 24, 25, "and 1 more"}, {30, 24, 25, "and 6 more"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::vector<HistoryRow>>> named;
    for (int k = 0; k < c.names; ++k) {
      const std::string name = k == 0   ? longName
                               : k == 1 ? wideName
                               : k == 2 ? chineseName
                                        : "p" + std::to_string(k);
      named.emplace_back(name, ThreeDays(name));
    }
    const std::string svg = ChartOf("艾欧尼亚", named);
    EXPECT_NE(svg.find("<title>" + longName + "</title>"), std::string::npos);
    std::set<std::string> styles;
    const std::regex series(
        R"re(<g class="series" stroke="([^"]+)"[^>]*>\n<title>[^<]*</title>\n<polyline ([^>]*))re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), series);
         it != std::sregex_iterator(); ++it) {
      const std::string attributes = (*it)[2].str();
      const auto dash = attributes.find("stroke-dasharray");
      styles.insert((*it)[1].str() + (dash == std::string::npos ? "" : attributes.substr(dash)));
    }
    EXPECT_EQ(styles.size(), c.styles) << c.names;
    const auto texts = LegendTexts(svg);
    ASSERT_EQ(texts.size(), c.entries) << c.names;
    EXPECT_EQ(texts[0].text.substr(0, 10), longName.substr(0, 10));
    EXPECT_TRUE(texts[0].text.ends_with("…")) << texts[0].text;
    EXPECT_TRUE(texts[1].text.ends_with("…")) << texts[1].text;
    EXPECT_TRUE(texts[2].text.ends_with("…")) << texts[2].text;
    const double height = Height(svg);
    EXPECT_GE(height, 400.0);
    for (const LegendText& text : texts) {
      EXPECT_LE(text.x + WidestPixels(text.text), 800.0) << c.names << " " << text.text;
      EXPECT_LE(text.y + 4, height) << c.names << " " << text.text;  // its descenders too
    }
    if (*c.more != '\0') {
      EXPECT_EQ(texts.back().text, c.more);
    }
  }
}

// Many rows: the picture keeps one low and one high a pixel column, and one point a column to
// hover over, and stays small.
TEST(SvgChart, ManyRowsStaySmall) {
  const struct {
    int rows;
    long long apart;     // seconds between two rows
    std::size_t points;  // 0: one a pixel column the rows fall in
  } cases[] = {
      {200, 86400, 200},  // every row its point
      {201, 86400, 201},  // each in a column of its own
      {365, 86400, 365},  // a year of daily rows
      {200000, 600, 0},
  };
  for (const auto& c : cases) {
    std::vector<HistoryRow> rows;
    for (int k = 0; k < c.rows; ++k) {
      rows.push_back({1262332800 + k * c.apart,
                      "艾欧尼亚",
                      "a",
                      1000 + (k % 2) * 500,
                      {},
                      {},
                      {},
                      {},
                      {},
                      {}});
    }
    const std::string svg = ChartOf("艾欧尼亚", {{"a", rows}});
    EXPECT_LT(svg.size(), 200000u) << c.rows;
    if (c.points != 0) {
      EXPECT_EQ(Count(svg, "<circle "), c.points) << c.rows;
    } else {
      // The rows span the plot but its room at both ends: most of its 708 columns.
      EXPECT_GT(Count(svg, "<circle "), 600u);
      EXPECT_LE(Count(svg, "<circle "), 708u);
      EXPECT_GT(Count(svg, ","), 1000u);  // every column swings both ways
    }
  }
}

#ifndef _WIN32
// Day ticks fall on local midnight, on both sides of a change to summer time.
TEST(SvgChart, DayTicksAtLocalMidnight) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "Europe/Berlin", 1);
  const auto ticks = TimeTicks(1774483200, 1774483200 + 5 * 86400);  // 2026-03-26 .. 03-31
  for (const TimeTick& tick : ticks) {
    const LocalTime local = ToLocalTime(tick.time);
    EXPECT_EQ(local.hour * 60 + local.minute, 0) << tick.label;
  }
  EXPECT_GE(ticks.size(), 4u);
  saved != nullptr ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
  tzset();
}
#endif

// The time ticks of spans in local time: the step is the smallest whole unit that gives fewer
// than seven of them, each tick on a whole unit (months from January, days from the first
// midnight), both ends of the span included. Every span here is in or runs into a December,
// where a month's carry into the year shows.
TEST(SvgChart, TimeTicksOnWholeUnits) {
  const auto at = [](int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return FromLocalTime({year, month, day, hour, minute, second, 0});
  };
  const struct {
    const char* label;
    std::int64_t low;
    std::int64_t high;
    std::vector<std::string> ticks;
  } cases[] = {
      {"an hour, by 15 minutes",
       at(2026, 12, 1, 8, 0),
       at(2026, 12, 1, 9, 0),
       {"12-01 08:00", "12-01 08:15", "12-01 08:30", "12-01 08:45", "12-01 09:00"}},
      {"two days, by 12 hours",
       at(2026, 12, 1),
       at(2026, 12, 3),
       {"12-01 00:00", "12-01 12:00", "12-02 00:00", "12-02 12:00", "12-03 00:00"}},
      {"a week less a second, by days",
       at(2026, 12, 1),
       at(2026, 12, 7, 23, 59, 59),
       {"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04", "2026-12-05", "2026-12-06",
        "2026-12-07"}},
      {"a whole week: seven days are too many, so every second day",
       at(2026, 12, 1),
       at(2026, 12, 8),
       {"2026-12-01", "2026-12-03", "2026-12-05", "2026-12-07"}},
      {"from a second after midnight: that midnight is outside",
       at(2026, 12, 1, 0, 0, 1),
       at(2026, 12, 7),
       {"2026-12-02", "2026-12-03", "2026-12-04", "2026-12-05", "2026-12-06", "2026-12-07"}},
      {"across the year's end, by days",
       at(2026, 12, 29),
       at(2027, 1, 3),
       {"2026-12-29", "2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02", "2027-01-03"}},
      {"five months, by months",
       at(2026, 10, 15),
       at(2027, 3, 15),
       {"2026-11", "2026-12", "2027-01", "2027-02", "2027-03"}},
      {"from the first of a month to the first of another: both months",
       at(2026, 11, 1),
       at(2027, 3, 1),
       {"2026-11", "2026-12", "2027-01", "2027-02", "2027-03"}},
      {"from the first day of a quarter: that quarter first",
       at(2026, 4, 1),
       at(2027, 9, 1),
       {"2026-04", "2026-07", "2026-10", "2027-01", "2027-04", "2027-07"}},
      {"a year and a half, by quarters from January",
       at(2026, 1, 15),
       at(2027, 6, 15),
       {"2026-04", "2026-07", "2026-10", "2027-01", "2027-04"}},
      {"two and a half years, by half years from January",
       at(2026, 2, 1),
       at(2028, 8, 1),
       {"2026-07", "2027-01", "2027-07", "2028-01", "2028-07"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> labels;
    for (const TimeTick& tick : TimeTicks(c.low, c.high)) {
      labels.push_back(tick.label);
      EXPECT_TRUE(tick.time >= c.low && tick.time <= c.high) << c.label << ": " << tick.label;
    }
    EXPECT_EQ(labels, c.ticks) << c.label;
  }
}

// The power ticks: a step of 1, 2 or 5 times a power of ten, the first tick at or below the
// lowest power and the last at or above the highest; labels shortened by thousands only past
// eight digits.
TEST(SvgChart, PowerTicks) {
  const struct {
    std::int64_t lowest;
    std::int64_t highest;
    const char* labels;
    int exponent;
  } cases[] = {
      {0, 100, "0 20 40 60 80 100", 0},        // a fifth of the span is a step of 20 exactly
      {0, 101, "0 50 100 150", 0},             // past it, the next step up
      {1368, 1380, "1365 1370 1375 1380", 0},  // a fifth of 12 is past 2: a step of 5
      {1368, 1368, "1367 1368 1369", 0},       // one power: a step on either side
      {-5, 5, "-6 -4 -2 0 2 4 6", 0},
      {0, 9999999, "0 2000000 4000000 6000000 8000000 10000000", 0},
      {0, 99999999, "0 20000 40000 60000 80000 100000", 3},
  };
  for (const auto& c : cases) {
    const PowerTicks ticks = PowerTicksOf(c.lowest, c.highest);
    std::string labels;
    for (const PowerTick& tick : ticks.ticks) labels += (labels.empty() ? "" : " ") + tick.label;
    EXPECT_EQ(labels, c.labels) << c.lowest << ".." << c.highest;
    EXPECT_EQ(ticks.exponent, c.exponent) << c.lowest << ".." << c.highest;
  }
}

// Each row of a series of up to 200 is marked with a circle; a series of more, one a pixel column
// that has rows, however many.
TEST(SvgChart, RowsMarkedUpToTwoHundred) {
  for (const std::size_t count : {std::size_t{200}, std::size_t{201}, std::size_t{5000}}) {
    std::vector<HistoryRow> rows;
    for (std::size_t k = 0; k < count; ++k) {
      rows.push_back({1796112000 + static_cast<std::int64_t>(k) * 3600,
                      "艾欧尼亚",
                      "a",
                      1368 + static_cast<std::int64_t>(k % 7),
                      {},
                      {},
                      {},
                      {},
                      {},
                      {}});
    }
    const std::size_t circles = Count(ChartOf("艾欧尼亚", {{"a", rows}}), "<circle ");
    if (count == 200) {
      EXPECT_EQ(circles, 200u);
    } else {
      EXPECT_GT(circles, 0u) << count;
      EXPECT_LE(circles, std::min<std::size_t>(count, 1000)) << count;  // at most a column each
    }
  }
}

// Over ten years the labels are years, at most about seven of them.
TEST(SvgChart, YearsOverADecade) {
  const auto ticks = TimeTicks(1262332800, 1262332800 + 3653LL * 86400);
  EXPECT_LE(ticks.size(), 7u);
  for (const TimeTick& tick : ticks) EXPECT_EQ(tick.label.size(), 4u) << tick.label;
}

}  // namespace
}  // namespace pelmora
