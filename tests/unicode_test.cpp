/*
 * Checks the Unicode helpers against the UTF-16 and UTF-8 rules. It covers the surrogate ranges
 * and how a pair joins into one code point, how many bytes a UTF-8 sequence takes and whether it
 * is valid, and a round trip of every scalar value through AppendUtf8 and DecodeUtf8. An invalid
 * sequence is expected to decode to U+FFFD over the same length Utf8SequenceLength reports, so
 * both agree on how far to skip. The byte order mark constants are checked last.
 */
#include "encoding/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {
namespace {

// char32_t has no stream output: the numbers are compared and shown as such.
std::uint32_t Number(char32_t c) {
  return c;
}

// Each case sits on an edge of D800–DBFF (high) or DC00–DFFF (low). A pair joins as 0x10000 +
// ((high − 0xD800) << 10) + (low − 0xDC00): D83D with DE00 gives 0x10000 + 0xF400 + 0x200 =
// 0x1F600.
TEST(Unicode, SurrogateRangesEndWhereUtf16SaysTheyEnd) {
  struct {
    char32_t unit;
    bool high;
    bool low;
  } const cases[] = {
      {0xD7FF, false, false}, {0xD800, true, false}, {0xDBFF, true, false},
      {0xDC00, false, true},  {0xDFFF, false, true}, {0xE000, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHighSurrogate(c.unit), c.high) << std::hex << Number(c.unit);
    EXPECT_EQ(IsLowSurrogate(c.unit), c.low) << std::hex << Number(c.unit);
    EXPECT_EQ(IsSurrogate(c.unit), c.high || c.low) << std::hex << Number(c.unit);
  }
  EXPECT_EQ(Number(CharacterOfSurrogates(0xD800, 0xDC00)), 0x10000u);
  EXPECT_EQ(Number(CharacterOfSurrogates(0xD83D, 0xDE00)), 0x1F600u);
  EXPECT_EQ(Number(CharacterOfSurrogates(0xDBFF, 0xDFFF)), 0x10FFFFu);
  EXPECT_TRUE(IsScalarValue(0x10FFFF));
  EXPECT_FALSE(IsScalarValue(0x110000));
  EXPECT_FALSE(IsScalarValue(0xDC00));
}

// kernel32's stretches: a bad sequence takes the bytes that still leave it possible.
TEST(Unicode, SequenceLengthTakesWhatKernel32Takes) {
  // A bad sequence stops at the first byte that rules it out. E0 needs a second byte of A0 or
  // more, so E0 80 is two bytes. ED allows at most 9F, which keeps out surrogates, and F4 allows
  // at most 8F, which keeps out values past U+10FFFF.
  struct {
    std::string_view bytes;
    std::size_t length;
    bool valid;
    const char* why;
  } const cases[] = {
      {"A", 1, true, "ASCII"},
      {"\xC3\xA9", 2, true, "two bytes"},
      {"\xE6\x88\x98", 3, true, "three bytes"},
      {"\xF0\x9F\x98\x80", 4, true, "four bytes"},
      {"\xF4\x8F\xBF\xBF", 4, true, "U+10FFFF"},
      {"\xC1\xBF", 1, false, "C1 starts nothing"},
      {"\x80", 1, false, "a lone continuation byte"},
      {"\xE0\x80\x80", 2, false, "overlong three-byte form"},
      {"\xED\xA0\x80", 2, false, "a surrogate"},
      {"\xED\x9F\xBF", 3, true, "U+D7FF, just below the surrogates"},
      {"\xEE\x80\x80", 3, true, "U+E000, just above them"},
      {"\xF0\x80\x80\x80", 2, false, "overlong four-byte form"},
      {"\xF4\x90\x80\x80", 2, false, "beyond U+10FFFF"},
      {"\xE6\x88", 2, false, "cut at the end"},
      {"\xE6\x88"
       "A",
       2, false, "cut by ASCII"},
  };
  for (const auto& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    // valid starts as the opposite of the expected answer, so the check fails unless
    // Utf8SequenceLength sets it.
    bool valid = !c.valid;
    EXPECT_EQ(Utf8SequenceLength(p, p + c.bytes.size(), valid), c.length) << c.why;
    EXPECT_EQ(valid, c.valid) << c.why;
    const Utf8Character decoded = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(decoded.length, c.length) << c.why;
    if (!c.valid) EXPECT_EQ(Number(decoded.value), 0xFFFDu) << c.why;
  }
  EXPECT_TRUE(IsUtf8("plain ASCII longer than eight bytes, then 战斗力"));
  EXPECT_FALSE(IsUtf8("eight bytes and more, then \xED\xA0\x80"));
}

// Every character there is, written and read back.
TEST(Unicode, EveryScalarValueRoundTripsThroughUtf8) {
  // The surrogates are skipped because they are not scalar values. ASSERT stops at the first
  // mismatch instead of reporting every failure across the more than a million values.
  std::string utf8;
  for (char32_t c = 0; c <= kLastCodePoint; ++c) {
    if (IsSurrogate(c)) continue;
    utf8.clear();
    AppendUtf8(utf8, c);
    const Utf8Character decoded = DecodeUtf8(utf8, 0);
    ASSERT_EQ(Number(decoded.value), Number(c));
    ASSERT_EQ(decoded.length, utf8.size());
    ASSERT_TRUE(IsUtf8(utf8)) << std::hex << Number(c);
  }
  utf8.clear();
  AppendUtf8(utf8, U'战');
  EXPECT_EQ(utf8, "\xE6\x88\x98");
  // The second argument is a byte offset, so 1 starts right after 'a'.
  EXPECT_EQ(Number(DecodeUtf8("a战", 1).value), 0x6218u);
}

TEST(Unicode, ByteOrderMarks) {
  std::string utf8;
  AppendUtf8(utf8, 0xFEFF);
  EXPECT_EQ(utf8, kUtf8ByteOrderMark);
  EXPECT_EQ(kReplacementUtf8, "\xEF\xBF\xBD");
  EXPECT_EQ(kUtf16LeByteOrderMark, std::string_view("\xFF\xFE", 2));
  EXPECT_EQ(kUtf16BeByteOrderMark, std::string_view("\xFE\xFF", 2));
  EXPECT_EQ(kUtf32LeByteOrderMark.size(), 4u);
  // The UTF-32 LE mark begins with the two bytes of the UTF-16 LE mark, so telling them apart
  // needs the four-byte check before the two-byte one.
  EXPECT_TRUE(kUtf32LeByteOrderMark.starts_with(kUtf16LeByteOrderMark));
}

}  // namespace
}  // namespace pelmora
