// Text, Bytes and TextList operations: positions, clipping, character stepping and case flags.
#include "text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelmora {
namespace {

// GBK bytes, written as escapes so the tests do not depend on the source's charset.
const Text kZhan = "\xD5\xBD";                       // 战
const Text kZhanDouLi = "\xD5\xBD\xB6\xB7\xC1\xA6";  // 战斗力
const Text kShangA = "\x81\x41";                     // a character whose trail byte is 'A'

// Lengths, counts and positions are in bytes, not characters: kZhanDouLi has length 6, and
// TextMid(kZhanDouLi, 2, 2) returns the second and third bytes, a trail byte and the next lead
// byte. Positions start at 1, so a TextMid start of 0 gives nothing. Counts past the end are
// clipped, and negative counts give an empty text. ReplaceRange(t, 1, 7) is expected to drop the
// first seven bytes, so "abcdefghij" keeps "hij".
TEST(TextCut, LengthsAndClipping) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength(kZhanDouLi), 6);

  struct Case {
    const char* label;
    Text got;
    Text want;
  } cases[] = {
      {"left past end", TextLeft("abc", 5), "abc"},
      {"left zero", TextLeft("abc", 0), ""},
      {"left negative", TextLeft("abc", -2), ""},
      {"right", TextRight("abcdef", 2), "ef"},
      {"right past end", TextRight("abc", 9), "abc"},
      {"right negative", TextRight("abc", -1), ""},
      {"mid clipped at end", TextMid("abcdef", 5, 10), "ef"},
      {"mid start 0 is not 1", TextMid("abcdef", 0, 2), ""},
      {"mid start past end", TextMid("abc", 4, 1), ""},
      {"mid n 0", TextMid("abc", 1, 0), ""},
      {"mid cuts a character", TextMid(kZhanDouLi, 2, 2), "\xBD\xB6"},
      {"range first seven", ReplaceRange("abcdefghij", 1, 7), "hij"},
      {"range all", ReplaceRange("abc", 1, 7), ""},
      {"range empty", ReplaceRange("", 1, 7), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.label;
}

// FindText returns the 1-based byte position of the first match at or after start, or -1 if there
// is none. A start below 1 acts as 1. An empty sub gives 1 for any start inside a non-empty text.
// A match counts only where a character begins: in 81 'A' 'A' the first 'A' is a trail byte, so
// "A" is found at 3. Starting at position 2 makes that byte a character start, so "AA" is found
// there.
TEST(FindText, PositionsAndStarts) {
  struct Case {
    Text t, sub;
    int start;
    bool ignoreCase;
    int want;
  } cases[] = {
      {"a/b/c", "/", 1, false, 2},
      {"a/b/c", "/", 3, false, 4},
      {"a/b/c", "/", 0, false, 2},
      {"a/b/c", "/", -5, false, 2},
      {"a/b/c", "/", 6, false, -1},
      {"a/b/c", "/", 5, false, -1},
      {"abc", "", 2, false, 1},
      {"", "", 1, false, -1},
      {"abc", "", 4, false, -1},
      {"abc", "abcd", 1, false, -1},
      {"Accept: x", "accept: ", 1, true, 1},
      {"Accept: x", "accept: ", 1, false, -1},
      {"xYz", "XyZ", 1, true, 1},
      {"\x81\x41\x41", "A", 1, false, 3},          // not on the trail byte
      {"\x81\x41\x41", "a", 1, true, 3},           // nor when folding
      {"\x81\x41\x41", "\x41\x41", 1, false, -1},  // 'AA' straddles a character
      {"\x81\x41\x41", "\x41\x41", 2, false, 2},   // but from position 2 it is seen
      {kZhanDouLi + "x", "x", 1, false, 7},
      {"ab" + kZhan, kZhan, 1, true, 3},
      {"\x81", "\x81", 1, false, 1},  // a lead byte as the last byte
      // The characters are A, 81 82, 83 81, 82 83: the first 82 83 straddles two of them.
      {"A\x81\x82\x83\x81\x82\x83", "\x82\x83", 1, false, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindText(c.t, c.sub, c.start, c.ignoreCase), c.want)
        << "'" << c.t << "' '" << c.sub << "' start " << c.start;
  }
}

// Past 16 KiB the search takes its anchor byte from a sample of the text, and decides whether a
// candidate starts a character by looking back; the answers stay those of the walk from the
// start. The text: 12000 characters 0x81 'A' (each 'A' a trail byte), then 'x' 'A'.
TEST(FindText, LongTextsStepByCharacters) {
  // The 12000 pairs fill bytes 1 to 24000. 'x' is byte 24001, and byte 24002 is the only 'A' that
  // begins a character when the walk starts at 1.
  std::string t;
  for (int i = 0; i < 12000; ++i)
    t += "\x81"
         "A";
  t += "xA";
  // Starting at 2 shifts the character walk by one byte, so every 'A' becomes a character start:
  // "A" is found at 2 and "\x81a" folded at 3. From 24000 the 'A' before 'x' starts a character
  // too.
  const struct {
    std::string sub;
    int start;
    bool ignoreCase;
    int found;
  } cases[] = {
      {"A", 1, false, 24002},  // every earlier 'A' is a trail byte
      {"a", 1, true, 24002},
      {"A", 2, false, 2},  // counted from position 2, the first 'A' starts a character
      {"A\x81", 2, false, 2},
      {"Ax", 1, false, -1},  // on a trail byte
      {"Ax", 24000, false, 24000},
      {"\x81"
       "a",
       1, true, 1},
      {"\x81"
       "a",
       2, true, 3},
      {"xa", 1, true, 24001},
      {"XA", 1, false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindText(t, c.sub, c.start, c.ignoreCase), c.found) << c.sub << " from " << c.start;
  }
  // Unlike FindText's ignoreCase, false here means case is ignored, so "a" matches the final 'A'.
  // Only that 'A' is replaced because every other 'A' is a trail byte.
  EXPECT_EQ(ReplaceSubtext(t, "a", "-", 1, false), t.substr(0, 24001) + "-");
  // No 'A' inside a character splits the text, and a delimiter at the very end adds no empty
  // piece, so the whole text before the last 'A' is the only piece.
  const TextList pieces = SplitText(t, "A");
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], t.substr(0, 24001));
}

// Matches do not overlap, and the scan resumes after the inserted text. So "aaa" with "aa" gives
// "ba", and "abab" is not searched again inside "ab-ab". An empty find changes nothing, and start
// skips matches that begin before it.
TEST(ReplaceSubtext, FlagsOverlapAndStepping) {
  struct Case {
    Text t, find, repl;
    int start;
    bool caseSensitive;
    Text want;
  } cases[] = {
      {"aXbx", "x", "-", 1, false, "a-b-"},
      {"aXbx", "x", "-", 1, true, "aXb-"},
      {"aaa", "aa", "b", 1, true, "ba"},
      {"abc", "", "z", 1, true, "abc"},
      {"abc", "b", "z", 4, true, "abc"},
      {"", "a", "z", 1, true, ""},
      {"abab", "ab", "ab-ab", 1, true, "ab-abab-ab"},  // inserted text is not searched again
      {"a-b-c", "-", "", 1, true, "abc"},
      {"a-b-c", "-", "+", 3, true, "a-b+c"},
      {kShangA + "A", "A", "!", 1, true, kShangA + "!"},
      {kShangA + "a", "A", "!", 1, false, kShangA + "!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceSubtext(c.t, c.find, c.repl, c.start, c.caseSensitive), c.want)
        << "'" << c.t << "' '" << c.find << "'";
  }
}

// Empty pieces before and between delimiters are kept, but none is added after a final delimiter.
// So "|" gives one empty piece and an empty text gives none. An empty delimiter returns the whole
// text as one piece.
TEST(SplitText, Pieces) {
  struct Case {
    Text t, delim;
    TextList want;
  } cases[] = {
      {"a||b", "|", {"a", "", "b"}},
      {"|a", "|", {"", "a"}},
      {"a|", "|", {"a"}},
      {"|", "|", {""}},
      {"abc", "|", {"abc"}},
      {"", "|", {}},
      {"abc", "", {"abc"}},
      {"x\">y\">z", "\">", {"x", "y", "z"}},
      {"\x81|a|b", "|", {"\x81|a", "b"}},  // '|' as a trail byte is no delimiter
  };
  for (const auto& c : cases) EXPECT_EQ(SplitText(c.t, c.delim), c.want) << c.t;
}

// Only ASCII letters that begin a character change case. A trail byte that equals 'A' or 'a' keeps
// its case, and a lead byte left alone at the end is copied as it is.
TEST(CaseMapping, AsciiOnlyAndWholeCharacters) {
  EXPECT_EQ(ToUpper("ab" + kZhan + "c"), "AB" + kZhan + "C");
  EXPECT_EQ(ToLower(kShangA + "XY"), kShangA + "xy");
  EXPECT_EQ(ToUpper("\x81\x61z"), "\x81\x61Z");
  EXPECT_EQ(ToLower("\xA3\xC1"), "\xA3\xC1");  // full-width letters are left alone
  EXPECT_EQ(ToLower("Z\x81"), "z\x81");        // a lead byte at the end

  // CompareText ignores ASCII case and returns -1, 0 or 1, and a prefix sorts first. Trail bytes
  // are not folded, so 81 41 stays below 81 61. The byte B0 sorting after 'A' shows bytes compare
  // as unsigned.
  EXPECT_EQ(CompareText("ABC://", "abc://"), 0);
  EXPECT_EQ(CompareText("abd", "abc"), 1);
  EXPECT_EQ(CompareText("abc", "abd"), -1);
  EXPECT_EQ(CompareText("ab", "abc"), -1);
  EXPECT_EQ(CompareText("\x81\x41", "\x81\x61"), -1);  // different characters stay different
  EXPECT_EQ(CompareText("\xB0\xA1", "A"), 1);
}

// TextToInt skips leading blanks, reads an optional sign and digits, and stops at the first other
// byte, so "3.9" gives 3 and "1e3" gives 1. TextToNumber also reads a fraction and an exponent
// with digits, but "1e" stops at 1. Out-of-range integers keep their low 32 bits as a signed int:
// 2147483648 becomes the int minimum, 4294967298 becomes 2, and 10^20 − 1 becomes 1661992959.
TEST(Numbers, TextToIntAndTextToNumber) {
  struct Case {
    Text t;
    int asInt;
    double asNumber;
  } cases[] = {
      {" 42px", 42, 42},
      {"-7", -7, -7},
      {"+12,345", 12, 12},
      {"  +12,345", 12, 12},
      {"\xA3\xB1\xA3\xB2\xA3\xB3", 123, 123},  // full-width digits
      {"\xA1\xA1\xA3\xAD\xA3\xB5", -5, -5},    // ideographic space, full-width minus
      {"abc", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {"3.9", 3, 3.9},
      {"8080", 8080, 8080},
      {"\t\r\n 9", 9, 9},
      {"2147483647", 2147483647, 2147483647.0},
      {"2147483648", std::numeric_limits<int>::min(), 2147483648.0},
      {"4294967298", 2, 4294967298.0},
      {"-2147483649", 2147483647, -2147483649.0},
      {"99999999999999999999", 1661992959, 1e20},
      {".5x", 0, 0.5},
      {"1e3", 1, 1000},
      {"1e", 1, 1},
      {"12abc", 12, 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.t), c.asInt) << c.t;
    EXPECT_DOUBLE_EQ(TextToNumber(c.t), c.asNumber) << c.t;
  }
}

// SmallNumber accepts only ASCII digits, leading zeros allowed, with a value from 1 to most. A
// sign, a blank, an empty text, zero, or anything past most gives 0, including values too large
// for 32 bits.
TEST(Numbers, SmallNumber) {
  const struct {
    const char* text;
    int most;
    int value;
  } cases[] = {
      {"1", 16, 1},   {"16", 16, 16},       {"0016", 16, 16},  {"17", 16, 0},
      {"0", 16, 0},   {"", 16, 0},          {"-1", 16, 0},     {"+1", 16, 0},
      {" 1", 16, 0},  {"1 ", 16, 0},        {"１", 16, 0},     {"4294967297", 16, 0},
      {"99", 99, 99}, {"1000", 1000, 1000}, {"1001", 1000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SmallNumber(c.text, c.most), c.value) << c.text;
}

// Whole doubles print with no decimal point even past the int range: 3 × 2147483647 prints as
// 6442450941, while 0.5 keeps its fraction.
TEST(Numbers, NumberToText) {
  EXPECT_EQ(NumberToText(-3), "-3");
  EXPECT_EQ(NumberToText(0), "0");
  EXPECT_EQ(NumberToText(std::numeric_limits<int>::min()), "-2147483648");
  EXPECT_EQ(NumberToText(3.0 * 2147483647), "6442450941");
  EXPECT_EQ(NumberToText(-3.0 * 2147483648), "-6442450944");
  EXPECT_EQ(NumberToText(-5.0), "-5");
  EXPECT_EQ(NumberToText(0.0), "0");
  EXPECT_EQ(NumberToText(0.5), "0.5");
  EXPECT_EQ(NumberToText(1368.0), "1368");
}

// CharCode reads the byte at a 1-based position as a signed char, so kZhan's lead byte reads -43,
// and a position outside the text gives 0. CharFromCode turns a negative code back into the same
// byte, which the loop checks for every non-zero signed value, and gives an empty text for 0 or
// 256.
TEST(Bytewise, CharCodesAndHex) {
  EXPECT_EQ(CharCode("a", 1), 97);
  EXPECT_EQ(CharCode(kZhan, 1), -43);
  EXPECT_EQ(CharCode("a", 2), 0);
  EXPECT_EQ(CharCode("a", 0), 0);
  EXPECT_EQ(CharFromCode(9), "\t");
  EXPECT_EQ(CharFromCode(0), "");
  EXPECT_EQ(CharFromCode(256), "");
  EXPECT_EQ(CharFromCode(-43), "\xD5");
  for (int c = -128; c < 128; ++c) {
    if (c == 0) continue;
    EXPECT_EQ(CharCode(CharFromCode(c), 1), c);
  }
  // HexText writes uppercase digits with no prefix and no leading zeros; 0 is written as "0".
  const std::pair<std::uint32_t, const char*> hex[] = {
      {9, "9"}, {10, "A"}, {47, "2F"}, {255, "FF"}, {0, "0"}, {0xFFFFFFFFu, "FFFFFFFF"}};
  for (const auto& [v, want] : hex) EXPECT_EQ(HexText(v), want);
}

TEST(Concat, PartsInOrder) {
  EXPECT_EQ(ConcatText({"", ""}), "");
  EXPECT_EQ(ConcatText({"a", "", "bc", kZhan}), "abc" + kZhan);
  EXPECT_EQ(ConcatBytes({}, {}), Bytes{});
  EXPECT_EQ(ConcatBytes({1, 0}, {0, 2}), (Bytes{1, 0, 0, 2}));
}

// Bytes keep embedded zeros: the length counts them, and FindBytes finds the first zero at 1-based
// position 2. An empty needle or an empty haystack gives -1. ByteAt is 1-based and returns the
// byte unsigned, so 0xFF reads 255.
TEST(BytesOps, CuttingSearchingAndValues) {
  const Bytes withZeros{0x61, 0x00, 0x62, 0x00};
  EXPECT_EQ(BytesLength(withZeros), 4);
  EXPECT_EQ(FindBytes(withZeros, {0x00}), 2);
  EXPECT_EQ(FindBytes({0x61, 0x62}, {0x00}), -1);
  EXPECT_EQ(FindBytes(withZeros, {}), -1);
  EXPECT_EQ(FindBytes({}, {0x00}), -1);
  EXPECT_EQ(BytesLeft(withZeros, 2), (Bytes{0x61, 0x00}));
  EXPECT_EQ(BytesLeft(withZeros, 9), withZeros);
  EXPECT_EQ(BytesLeft(withZeros, 0), Bytes{});
  EXPECT_EQ(BytesRight(withZeros, 1), Bytes{0x00});
  EXPECT_EQ(BytesRight(withZeros, -1), Bytes{});
  EXPECT_EQ(ByteAt({0xFF}, 1), 255);

  // BytesValueAt reads at most the first four bytes little-endian as a signed int. So 00 01 gives
  // 256, a fifth byte is ignored, four FF bytes give -1, and no bytes give 0.
  const std::pair<Bytes, int> values[] = {{{0xFF}, 255},
                                          {{0x00}, 0},
                                          {{}, 0},
                                          {{0x00, 0x01}, 256},
                                          {{0x01, 0x00, 0x00, 0x00, 0x09}, 1},
                                          {{0xFF, 0xFF, 0xFF, 0xFF}, -1}};
  for (const auto& [b, want] : values) EXPECT_EQ(BytesValueAt(b), want);

  // A count of zero or below gives an empty result.
  EXPECT_EQ(BlankText(3), "   ");
  EXPECT_EQ(BlankText(0), "");
  EXPECT_EQ(BlankBytes(2), (Bytes{0, 0}));
  EXPECT_EQ(BlankBytes(-1), Bytes{});
}

// BytesToText ends at the first zero byte, so bytes that begin with zero give an empty text.
TEST(BytesOps, TextConversionStopsAtZero) {
  EXPECT_EQ(BytesToText({0x61, 0x62, 0x00, 0x63}), "ab");
  EXPECT_EQ(BytesToText({0x00, 0x63}), "");
  EXPECT_EQ(BytesToText({0x61, 0x62}), "ab");
  EXPECT_EQ(TextToBytes("ab"), (Bytes{0x61, 0x62}));
  EXPECT_EQ(TextToBytes(""), Bytes{});
}

// TextList items are numbered from 1, and an empty item still counts.
TEST(TextListOps, AppendAndIndexFromOne) {
  TextList l;
  EXPECT_EQ(TextListCount(l), 0);
  TextListAppend(l, "a");
  TextListAppend(l, "");
  ASSERT_EQ(TextListCount(l), 2);
  EXPECT_EQ(TextListItem(l, 1), "a");
  EXPECT_EQ(TextListItem(l, 2), "");
}

}  // namespace
}  // namespace pelmora
