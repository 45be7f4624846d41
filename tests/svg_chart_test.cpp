// The SVG chart: names escaped as XML needs, and coordinates that stay numbers for any rows (one
// row, one power, one moment). The whole chart is parsed as XML in tests/history_cli_test.py.
#include "history_view/svg_chart.h"

#include <gtest/gtest.h>

#include <regex>

#include "history_rows.h"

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
    std::size_t points;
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

}  // namespace
}  // namespace pelmora
