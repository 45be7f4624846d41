// ExtractAllBetween, on every engine of the platform (regex_engines.h).
#include "regex/extract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/codepage.h"
#include "query/server_list.h"
#include "regex_engines.h"

namespace pelmora {
namespace {

// Runs each case once per engine in kEngines, and GetParam hands that engine to ExtractAllBetween.
class ExtractAllBetweenTest : public testing::TestWithParam<std::string_view> {
 protected:
  std::vector<Text> Extract(std::string_view source, std::string_view left,
                            std::string_view right) {
    // The list starts with an entry that no case expects, which shows the call replaces the list
    // rather than appending to it. The returned count must equal the list's count.
    TextList items = {"left over"};
    const int n = ExtractAllBetween(source, left, right, items, GetParam());
    EXPECT_EQ(n, TextListCount(items));
    return items;
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, ExtractAllBetweenTest, testing::ValuesIn(kEngines), EngineName);

TEST_P(ExtractAllBetweenTest, ListsTheServerOptions) {
  const std::vector<Text> items = Extract(ServerOptionList(), "<option value=\"", "</option>");
  ASSERT_EQ(items.size(), 24u);
  EXPECT_EQ(items.front(), GbkLiteral("电信一\">艾欧尼亚"));
  EXPECT_EQ(items.back(), GbkLiteral("教育一\">教育网专区"));
  // Upper-case markers find the same 24 items, so the markers match regardless of letter case.
  EXPECT_EQ(Extract(ServerOptionList(), "<OPTION VALUE=\"", "</OPTION>"), items);

  // Without an engine argument, the call still finds all 24 options.
  TextList viaDefault;
  EXPECT_EQ(ExtractAllBetween(ServerOptionList(), "<option value=\"", "</option>", viaDefault), 24);
}

// Markers match as literal text, not as regex syntax. Each item runs from a left marker to the
// first right marker after it, on the same line. GBK markers yield whole two-byte characters.
TEST_P(ExtractAllBetweenTest, TakesTheTextBetweenMarkers) {
  struct Case {
    const char* label;
    Text source;
    Text left;
    Text right;
    std::vector<Text> want;
  } cases[] = {
      {"markers side by side", "<b></b><b>x</b>", "<b>", "</b>", {"", "x"}},
      {"no left marker", "nothing here", "<b>", "</b>", {}},
      {"right marker on the next line", "<b>x\r\n</b>", "<b>", "</b>", {}},
      {"scan goes on after a lone left", "<b>x\n<b>y</b>", "<b>", "</b>", {"y"}},
      {"second left is part of the item", "<b>a<b>b</b>", "<b>", "</b>", {"a<b>b"}},
      {"question marks", "a?b?c", "?", "?", {"b"}},
      {"brackets", "[x][y]", "[", "]", {"x", "y"}},
      {"parentheses", "f(1) g(2)", "(", ")", {"1", "2"}},
      {"braces", "{a}{}", "{", "}", {"a", ""}},
      {"star and plus", "*+q+*", "*+", "+*", {"q"}},
      {"plus is not repetition", "aa+x!", "a+", "!", {"x"}},
      {"brackets are not a class", "a[ab]c!", "[ab]", "!", {"c"}},
      {"two-byte characters whole",
       GbkLiteral("「战」「斗」"),
       GbkLiteral("「"),
       GbkLiteral("」"),
       {GbkLiteral("战"), GbkLiteral("斗")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Extract(c.source, c.left, c.right), c.want) << c.label;
}

}  // namespace
}  // namespace pelmora
