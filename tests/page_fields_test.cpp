// Cutting fields out of a page between markers, and adding up the combat power.
#include "lookup/page_fields.h"

#include <gtest/gtest.h>

#include "encoding/codepage.h"

namespace pelmora {
namespace {

// Left is matched case-insensitively at its first occurrence, right is searched only from where
// left ends, and a missing marker gives an empty field; in "<a>>b>" the '>' at index 3 closes an
// empty field.
TEST(TextBetween, MarkerRules) {
  struct Case {
    const char* label;
    Text text, left, right, want;
  } cases[] = {
      {"plain", "a[12]b", "[", "]", "12"},
      {"no right after left", "a]b[12", "[", "]", ""},
      {"right before left ignored", "x]y[42]z", "[", "]", "42"},
      {"letters in any case", "<SPAN ID=RANK_7>", "<span id=rank_", ">", "7"},
      {"first occurrence only", "[1][2]", "[", "]", "1"},
      {"empty field", "ab[]cd", "[", "]", ""},
      {"nothing after left", "abc[", "[", "]", ""},
      {"empty page", "", "[", "]", ""},
      {"right overlapping left is not seen", "<a>>b>", "<a>", ">", ""},
      {"later left not used", "[1 [2]", "[", "]", "1 [2"},
      {"left missing", "12]", "[", "]", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextBetween(c.text, c.left, c.right), c.want) << c.label;
}

// The GBK token #引号 in a marker matches a double quote on the page, so both spellings of the
// markers find 15.
TEST(TextBetween, QuoteTokenStandsForDoubleQuote) {
  const Text page = "<span id=\"rank_15\">x";
  const Text token = GbkLiteral("#引号");
  EXPECT_EQ(TextBetween(page, "<span id=" + token + "rank_", token + ">"), "15");
  EXPECT_EQ(TextBetween(page, "<span id=\"rank_", "\">"), "15");
  // Only markers have the token read as a quote: a page holding the token itself gives a" nothing
  // to match.
  EXPECT_EQ(TextBetween("a" + token + "b\"c", "a\"", "c"), "");  // the page is not rewritten
}

// What a lookup learns from one search: the value, and whether the field is wholly on the page.
TEST(FindField, SaysWhichMarkersItFound) {
  // left tells whether the left marker was found, whole also needs the right marker after it, and
  // text stays empty unless whole.
  struct Case {
    const char* label;
    Text page, left, right;
    bool foundLeft, whole;
    Text text;
  } cases[] = {
      {"both markers", "a[12]b", "[", "]", true, true, "12"},
      {"empty field", "a[]b", "[", "]", true, true, ""},
      {"right marker missing", "a[12", "[", "]", true, false, ""},
      {"right marker only before the left", "]a[12", "[", "]", true, false, ""},
      {"left marker missing", "a12]b", "[", "]", false, false, ""},
      {"letters in any case", "<B>7</b>", "<b>", "</B>", true, true, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const FoundField found = FindField(c.page, c.left, c.right);
    EXPECT_EQ(found.left, c.foundLeft);
    EXPECT_EQ(found.whole, c.whole);
    EXPECT_EQ(found.text, c.text);
  }
}

// A number is read after leading spaces, with an optional sign, up to the first non-digit;
// full-width GBK digits count, so A3 B1 A3 B2 A3 B3 gives 123.
TEST(ReadPageNumber, FieldTexts) {
  struct Case {
    Text field;
    int want;
  } cases[] = {
      {" 1234", 1234},
      {"12abc", 12},
      {"-56", -56},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"\xA3\xB1\xA3\xB2\xA3\xB3", 123},  // full-width 123
      {"2147483648", -2147483648},
  };
  // Each field is wrapped in < and >, so only the number reading is tested; a page without the
  // markers reads 0.
  for (const auto& c : cases) EXPECT_EQ(ReadPageNumber("<" + c.field + ">", "<", ">"), c.want);
  EXPECT_EQ(ReadPageNumber("no markers", "<", ">"), 0);
}

// The sum is taken beyond int range: three times 2147483647 gives 6442450941, written as plain
// digits.
TEST(PowerText, SumsWithoutPointOrExponent) {
  EXPECT_EQ(PowerText(1234, 56, 78), "1368");
  EXPECT_EQ(PowerText(0, 0, 0), "0");
  EXPECT_EQ(PowerText(-100, 20, 30), "-50");
  EXPECT_EQ(PowerText(1234, -5, 78), "1307");
  EXPECT_EQ(PowerText(2147483647, 2147483647, 2147483647), "6442450941");
  EXPECT_EQ(PowerText(-2147483647 - 1, -2147483647 - 1, -2147483647 - 1), "-6442450944");
}

}  // namespace
}  // namespace pelmora
