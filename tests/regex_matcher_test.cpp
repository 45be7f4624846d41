// RegexMatcher, on every engine of the platform (regex_engines.h): all meet the same
// expectations.
#include "regex/regex_matcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encoding/codepage.h"
#include "query/server_list.h"
#include "regex_engines.h"

namespace pelmora {
namespace {

// Collects the whole text of every match in order; match indexes start at 1, so the loop runs from
// 1 through MatchCount inclusive, and a run that found nothing gives an empty vector.
std::vector<Text> AllMatches(const RegexMatcher& m) {
  std::vector<Text> texts;
  for (int i = 1; i <= m.MatchCount(); ++i) texts.push_back(m.MatchText(i));
  return texts;
}

// Each test gets a fresh matcher built on the engine named by the parameter, so no match state
// passes from one test to the next.
class RegexMatcherTest : public testing::TestWithParam<std::string_view> {
 protected:
  RegexMatcher matcher{GetParam()};
};

// Runs every test once per entry of kEngines, named "Platform" or "Fallback" by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, RegexMatcherTest, testing::ValuesIn(kEngines), EngineName);

TEST_P(RegexMatcherTest, FindsTheServerOptions) {
  const Text pattern = "<option value=\"(.*?)</option>";
  // The list holds 24 options; the lazy group stops at the first closing tag, so group 1 takes the
  // value, the quote and bracket after it, and the display name.
  ASSERT_TRUE(matcher.Run(pattern, ServerOptionList()));
  EXPECT_EQ(matcher.MatchCount(), 24);
  EXPECT_EQ(matcher.SubMatchText(1, 1), GbkLiteral("电信一\">艾欧尼亚"));
  EXPECT_EQ(matcher.MatchText(24), GbkLiteral("<option value=\"教育一\">教育网专区</option>"));
  EXPECT_EQ(matcher.SubMatchCount(), 1);
}

// Each case compares the whole text of every match under its own case, multiline and global
// options. Two cases fix less obvious rules: "x*" over "ab" gives three empty matches, one before
// each letter and one at the end, so a global run steps past each empty match; "\w$" without
// multiline finds nothing in "ab\ncd\n", so "$" does not match before a final line feed.
TEST_P(RegexMatcherTest, MatchesLikeTheComponent) {
  struct Case {
    const char* label;
    Text pattern;
    Text subject;
    bool caseSensitive;
    bool multiline;
    bool global;
    std::vector<Text> want;
    bool wineDiffers = false;
  } cases[] = {
      {"dot stops at a line feed", "a.*b", "a\nb axb", false, true, true, {"axb"}},
      {"dot crosses a carriage return", "a.b", "a\rb", false, true, true, {"a\rb"}, true},
      {"escaped dot is literal", "a\\.b", "axb a.b", false, true, true, {"a.b"}},
      {"dot in a class is literal", "a[.]b", "axb a.b", false, true, true, {"a.b"}},
      {"escaped bracket inside a class", "[\\].]+", "x].]y", false, true, true, {"].]"}},
      {"letters in either case", "ab", "AB aB ab", false, true, true, {"AB", "aB", "ab"}},
      {"exact case when asked", "ab", "AB aB ab", true, true, true, {"ab"}},
      {"lazy repetition", "<(.*?)>", "<a><b>", false, true, true, {"<a>", "<b>"}},
      {"greedy repetition", "<(.*)>", "<a><b>", false, true, true, {"<a><b>"}},
      {"first match only", "\\d+", "1 22 333", false, true, false, {"1"}},
      {"no overlap", "aa", "aaaaa", false, true, true, {"aa", "aa"}},
      {"empty matches step on", "x*", "ab", false, true, true, {"", "", ""}, true},
      {"anchor at each line", "^\\w", "ab\ncd", false, true, true, {"a", "c"}},
      {"anchor at the start only", "^\\w", "ab\ncd", false, false, true, {"a"}},
      {"end anchor at the very end", "\\w$", "ab\ncd\n", false, false, true, {}},
      {"two-byte characters whole",
       "a(.)b",
       GbkLiteral("a中b"),
       false,
       true,
       true,
       {GbkLiteral("a中b")}},
      {"nothing found", "z", "abc", false, true, true, {}},
  };
  for (const auto& c : cases) {
    // Cases marked wineDiffers are skipped only on Wine's own component; the fallback engine still
    // runs them.
    if (c.wineDiffers && UnderWineComponent(GetParam())) continue;
    EXPECT_TRUE(matcher.Run(c.pattern, c.subject, c.caseSensitive, c.multiline, c.global))
        << c.label;
    EXPECT_EQ(AllMatches(matcher), c.want) << c.label;
  }
}

TEST_P(RegexMatcherTest, ReadsGroups) {
  ASSERT_TRUE(matcher.Run("(\\w)(\\d)?-", "a1- b-"));
  ASSERT_EQ(matcher.MatchCount(), 2);
  EXPECT_EQ(matcher.SubMatchCount(), 2);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "a");
  EXPECT_EQ(matcher.SubMatchText(1, 2), "1");
  EXPECT_EQ(matcher.SubMatchText(2, 1), "b");
  // The second match "b-" has no digit, so its group 2 reads as empty text.
  EXPECT_EQ(matcher.SubMatchText(2, 2), "") << "a group that took no part";

  // Run still returns true when nothing matches; it returns false only for a pattern the engine
  // rejects.
  ASSERT_TRUE(matcher.Run("(\\w)(\\d)", "---"));
  EXPECT_EQ(matcher.SubMatchCount(), 0) << "no match, no groups to count";
}

TEST_P(RegexMatcherTest, IndexesOutsideTheMatchesGiveNothing) {
  ASSERT_TRUE(matcher.Run("a(b)", "ab ab"));
  ASSERT_EQ(matcher.MatchCount(), 2);
  struct Case {
    const char* label;
    int i;
    int k;  // -1 asks for the match itself
  } cases[] = {
      {"match 0", 0, -1},         {"match past the end", 3, -1}, {"negative match", -1, -1},
      {"group of match 0", 0, 1}, {"group past the end", 1, 2},  {"group 0", 1, 0},
  };
  // Every out-of-range match or group index gives empty text and overwrites the 99 with -1.
  for (const auto& c : cases) {
    int position = 99;
    const Text got =
        c.k < 0 ? matcher.MatchText(c.i, &position) : matcher.SubMatchText(c.i, c.k, &position);
    EXPECT_EQ(got, "") << c.label;
    EXPECT_EQ(position, -1) << c.label;
  }
}

// A rejected pattern leaves the matcher reading as if nothing matched; ReplaceMatches then gives
// empty text, not the subject.
TEST_P(RegexMatcherTest, RejectedPatternFailsSilently) {
  for (const Text pattern : {"(", "[a", "*a", "a)"}) {
    EXPECT_FALSE(matcher.Run(pattern, "abc")) << pattern;
    EXPECT_EQ(matcher.MatchCount(), 0) << pattern;
    EXPECT_EQ(matcher.SubMatchCount(), 0) << pattern;
    EXPECT_EQ(matcher.MatchText(1), "") << pattern;
    EXPECT_EQ(matcher.SubMatchText(1, 1), "") << pattern;
    EXPECT_EQ(matcher.ReplaceMatches("x"), "") << pattern;
  }
}

TEST_P(RegexMatcherTest, SecondRunReplacesTheFirst) {
  ASSERT_TRUE(matcher.Run("(a)(b)", "ab ab ab"));
  ASSERT_EQ(matcher.MatchCount(), 3);
  // "Z" misses "xyz" only because this run asks for exact case; the next run, left at its
  // defaults, must not inherit it.
  ASSERT_TRUE(matcher.Run("Z", "xyz", true));
  EXPECT_EQ(matcher.MatchCount(), 0) << "the case option does not carry over either";
  ASSERT_TRUE(matcher.Run("c(d)", "cd"));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "d");
  EXPECT_EQ(matcher.MatchText(2), "");
  EXPECT_EQ(matcher.GetPattern(), "c(d)");
}

// GetPattern gives the last pattern passed to Run, whether or not it was accepted, and empty text
// before any run.
TEST_P(RegexMatcherTest, KeepsThePattern) {
  EXPECT_EQ(matcher.GetPattern(), "") << "before any run";
  const Text pattern = GbkLiteral("战斗力(\\d+)");
  matcher.Run(pattern, "");
  EXPECT_EQ(matcher.GetPattern(), pattern);
  matcher.Run("(", "");
  EXPECT_EQ(matcher.GetPattern(), "(") << "even one the engine rejected";
}

// Positions are 0-based byte offsets: in GBK "中" takes 2 bytes, so "a" is at 2; "战斗" adds 4 more,
// putting "b" at 2 + 1 + 4 = 7.
TEST_P(RegexMatcherTest, GivesBytePositions) {
  const Text subject = GbkLiteral("中a战斗b");
  ASSERT_TRUE(matcher.Run("([a-z])", subject));
  int position = -5;
  EXPECT_EQ(matcher.MatchText(1, &position), "a");
  EXPECT_EQ(position, 2);
  EXPECT_EQ(matcher.SubMatchText(2, 1, &position), "b");
  EXPECT_EQ(position, 7);
}

// $n gives group n, $& the whole match, $$ one dollar, $` the text before the match and $' the
// text after; $0, a group past the last, and a trailing $ stay as written. A run without global
// replaces only the first match.
TEST_P(RegexMatcherTest, ReplacesMatches) {
  struct Case {
    const char* label;
    Text pattern;
    Text subject;
    bool global;
    Text replacement;
    Text want;
  } cases[] = {
      {"groups swapped", "(\\w+)@(\\w+)", "ab@cd ef@gh", true, "$2@$1", "cd@ab gh@ef"},
      {"first only", "(\\w+)@(\\w+)", "ab@cd ef@gh", false, "$2@$1", "cd@ab ef@gh"},
      {"whole match and dollar", "\\d", "a1b2", true, "<$&$$>", "a<1$>b<2$>"},
      {"text around the match", "b", "abc", true, "[$`|$']", "a[a|c]c"},
      {"dollar forms that name nothing", "(a)", "a", true, "$0$2$1$", "$0$2a$"},
      {"no match keeps subject", "z", GbkLiteral("中文"), true, "y", GbkLiteral("中文")},
      {"two-byte text", "a", GbkLiteral("a中a"), true, GbkLiteral("战"), GbkLiteral("战中战")},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(matcher.Run(c.pattern, c.subject, false, true, c.global)) << c.label;
    EXPECT_EQ(matcher.ReplaceMatches(c.replacement), c.want) << c.label;
  }
  // A matcher that was never run gives empty text.
  RegexMatcher fresh(GetParam());
  EXPECT_EQ(fresh.ReplaceMatches("x"), "") << "nothing run yet";
}

// The clone keeps its own matches and pattern, so reading and replacing still work after the
// original is destroyed.
TEST_P(RegexMatcherTest, CloneOutlivesItsOriginal) {
  auto original = std::make_unique<RegexMatcher>(GetParam());
  ASSERT_TRUE(original->Run("(\\d)", "1 2"));
  std::unique_ptr<RegexMatcher> clone = original->Clone();
  original.reset();
  EXPECT_EQ(clone->MatchCount(), 2);
  EXPECT_EQ(clone->SubMatchText(2, 1), "2");
  EXPECT_EQ(clone->GetPattern(), "(\\d)");
  EXPECT_EQ(clone->ReplaceMatches("<$1>"), "<1> <2>");
}

}  // namespace
}  // namespace pelmora
