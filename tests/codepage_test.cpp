// The code page layer: GBK and UTF-8 to and from UTF-16, and the replacements for what a side
// cannot hold.
#include "encoding/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "hex_bytes.h"

namespace pelmora {
namespace {

// GbkLiteral takes UTF-8 text, written as escapes so the source charset does not matter, and
// yields its GBK bytes. Each character here is three UTF-8 bytes and two GBK bytes.
TEST(CodePage, LiteralsBecomeGbk) {
  // 电信一, 中, 战斗力
  EXPECT_EQ(Dump(GbkLiteral("\xE7\x94\xB5\xE4\xBF\xA1\xE4\xB8\x80")), "B5 E7 D0 C5 D2 BB");
  EXPECT_EQ(Dump(GbkLiteral("\xE4\xB8\xAD")), "D6 D0");
  EXPECT_EQ(Dump(GbkLiteral("\xE6\x88\x98\xE6\x96\x97\xE5\x8A\x9B")), "D5 BD B6 B7 C1 A6");
  EXPECT_EQ(GbkLiteral(""), "");
}

// Every character GBK lacks, and every malformed UTF-8 stretch, becomes '?' (3F). The counts pin
// how a stretch splits: C0 80 gives two '?', but the cut E4 B8 gives one and leaves a following
// 'A' alone.
TEST(CodePage, Utf8ToGbkReplacesWhatGbkCannotHold) {
  const struct {
    const char* label;
    std::string utf8;
    std::string gbk;  // hexadecimal
  } cases[] = {
      {"ascii", "abc 1\x7F", "61 62 63 20 31 7F"},
      {"euro sign", "\xE2\x82\xAC", "80"},
      {"middle dot", "\xC2\xB7", "A1 A4"},
      {"em dash", "\xE2\x80\x94", "A1 AA"},
      {"emoji is one ?",
       "a\xF0\x9F\x98\x80"
       "b",
       "61 3F 62"},
      {"Hangul syllable", "\xEA\xB0\x80", "3F"},
      {"no look-alike for A grave", "\xC3\x80", "3F"},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "A",
       "3F 41"},
      {"replacement character", "\xEF\xBF\xBD", "3F"},
      {"lone continuation byte", "\x80", "3F"},
      {"byte FF", "\xFF", "3F"},
      {"C0 80: two bytes, two ?", "\xC0\x80", "3F 3F"},
      {"cut sequence at the end", "\xE4\xB8", "3F"},
      {"cut sequence before ASCII",
       "\xE4\xB8"
       "A",
       "3F 41"},
      {"surrogate: ED A0, then 80", "\xED\xA0\x80", "3F 3F"},
      {"overlong three-byte", "\xE0\x80\x80", "3F 3F"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "3F 3F 3F"},
      {"overlong four-byte",
       "\xF0\x8F\xBF\xBF"
       "A",
       "3F 3F 3F 41"},
      {"five-byte form", "\xF8\x88\x80\x80\x80", "3F 3F 3F 3F 3F"},
      {"valid then strays", "\xE4\xB8\xAD\x80\x80", "D6 D0 3F 3F"},
      {"stops at a zero byte", std::string("a\0b", 3), "61"},
  };
  for (const auto& c : cases) {
    const Text gbk = Utf8ToGbk(c.utf8);
    EXPECT_EQ(Dump(gbk), Dump(HexBytes(c.gbk))) << c.label;
    // A zero byte in the input ends the conversion, so "a", zero, "b" gives only 61, and no result
    // here holds a zero byte.
    EXPECT_EQ(gbk.find('\0'), Text::npos) << c.label;
  }
}

// Unlike the GBK path, UTF-16 keeps the byte order mark as U+FEFF and passes U+FFFF, U+D7FF and
// U+E000. Only malformed bytes become U+FFFD: a truncated sequence once (E4 B8 A gives FFFD A),
// and a bad lead once per byte (F5 80 80 80 gives four).
TEST(CodePage, Utf8ToUtf16ReplacesEachBadStretchOnce) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"\xE4\xB8\xAD", u"\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xEF\xBF\xBF\xED\x9F\xBF\xEE\x80\x80", u"\uFFFF\uD7FF\uE000"},
      {"\xEF\xBB\xBF"
       "A",
       u"\uFEFF"
       "A"},
      {"\xC2"
       "A",
       u"\uFFFD"
       "A"},
      {"\xE4\xB8"
       "A",
       u"\uFFFD"
       "A"},
      {"\xE4"
       "AB",
       u"\uFFFD"
       "AB"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},
      {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xFE\xFE"
       "A",
       u"\uFFFD\uFFFD"
       "A"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xE0\x9F\xBF"
       "A",
       u"\uFFFD\uFFFD"
       "A"},
  };
  // Both sides go through Dump, so a mismatch shows hexadecimal units, labelled with the input
  // bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(Dump(Utf8ToUtf16(c.utf8)), Dump(c.utf16)) << Dump(c.utf8);
  }
}

// A lead byte takes the next byte as its trail, whatever that byte is: B5 41 becomes U+790E, and
// 81 7F 41 gives '?' then A. A lead with nothing after it gives '?', and a lone 80 gives the euro
// sign.
TEST(CodePage, GbkToUtf16ReplacesBadBytesWithQuestionMark) {
  const struct {
    std::string gbk;  // hexadecimal
    std::u16string utf16;
  } cases[] = {
      {"D6 D0", u"\u4E2D"},
      {"81 40", u"\u4E02"},
      {"80", u"\u20AC"},
      {"80 80", u"\u20AC\u20AC"},
      {"B5 41 42",
       u"\u790E"
       "B"},  // 41 is a trail byte
      {"81", u"?"},
      {"A1 A1 B5", u"\u3000?"},
      {"81 20", u"?"},  // an unmapped pair goes as one
      {"81 30", u"?"},
      {"81 7F 41", u"?A"},
      {"FE FF", u"?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dump(GbkToUtf16(HexBytes(c.gbk))), Dump(c.utf16)) << c.gbk;
  }
}

// A surrogate pair outside GBK gives a single '?', while UTF-8 carries it whole. An unpaired
// surrogate becomes '?' in GBK and EF BF BD in UTF-8.
TEST(CodePage, FromUtf16) {
  const struct {
    std::u16string utf16;
    std::string gbk;   // hexadecimal
    std::string utf8;  // hexadecimal
  } cases[] = {
      {u"\u4E2D", "D6 D0", "E4 B8 AD"},
      {u"\U0001F600", "3F", "F0 9F 98 80"},
      {u"\xD800", "3F", "EF BF BD"},
      {u"\xD800"
       "A",
       "3F 41", "EF BF BD 41"},
      {u"\xDC00", "3F", "EF BF BD"},
      {u"\u00C9", "3F", "C3 89"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dump(Utf16ToGbk(c.utf16)), Dump(HexBytes(c.gbk))) << Dump(c.utf16);
    EXPECT_EQ(Dump(Utf16ToUtf8(c.utf16)), Dump(HexBytes(c.utf8))) << Dump(c.utf16);
  }
  EXPECT_EQ(Utf16ToGbk(std::u16string(u"a\0b", 3)), "a");
}

TEST(CodePage, LongInputsWithManyReplacements) {
  std::string utf8;
  std::string gbk;
  // Each of the 5000 rounds turns nine UTF-8 bytes (E4 B8 AD, FF, a, then a four-byte emoji) into
  // five GBK bytes.
  for (int i = 0; i < 5000; ++i) {
    utf8 +=
        "\xE4\xB8\xAD\xFF"
        "a\xF0\x9F\x98\x80";
    gbk += "\xD6\xD0?a?";
  }
  EXPECT_EQ(Utf8ToGbk(utf8), gbk);
  // The euro sign grows from one byte to three.
  const std::string euros(3000, '\x80');
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += "\xE2\x82\xAC";
  EXPECT_EQ(GbkToUtf8(euros), expected);
}

// Every pair of a GBK lead byte and trail byte: a mapped pair goes to one UTF-16 unit and back to
// the same two bytes, through UTF-16 and through UTF-8; an unmapped one becomes a single '?'.
TEST(CodePage, EveryGbkPair) {
  int mapped = 0;
  // 126 leads times 190 trails (40 to FE, without 7F) make 23940 pairs.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string utf16 = GbkToUtf16(pair);
      // Every pair must yield exactly one unit, which lets a lone '?' mark an unmapped pair.
      ASSERT_EQ(utf16.size(), 1u) << Dump(pair);
      if (utf16[0] == u'?') continue;
      ++mapped;
      ASSERT_EQ(Utf16ToGbk(utf16), pair) << Dump(pair);
      ASSERT_EQ(Utf8ToGbk(GbkToUtf8(pair)), pair) << Dump(pair);
    }
  }
  EXPECT_GE(mapped, 21791);  // the two-byte characters of GBK; Windows adds its user-defined area
}

}  // namespace
}  // namespace pelmora
