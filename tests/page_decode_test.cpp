// Decoding of a fetched page: escapes, then UTF-8 into GBK, whole or in pieces.
#include "encoding/page_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/codepage.h"
#include "hex_bytes.h"

namespace pelmora {
namespace {

TEST(PercentDecode, Examples) {
  const struct {
    const char* label;
    std::string page;
    std::string decoded;  // hexadecimal GBK
  } cases[] = {
      {"empty", "", ""},
      {"plain", "abc", "61 62 63"},
      {"escapes", "%41%42", "41 42"},
      {"lower-case digits", "%e4%b8%ad", "D6 D0"},
      {"raw UTF-8", "\xE4\xB8\xAD", "D6 D0"},
      {"plus stays", "a+b", "61 2B 62"},
      {"decoded once", "%2541", "25 34 31"},
      {"zero dropped", "a%00b", "61 62"},
      {"percent at the end", "100%", "31 30 30"},
      {"one digit at the end", "%4", "40"},
      {"no digits: DE", "%zz", "3F"},
      {"one bad digit: 1E", "%2z", "1E"},
      {"stray percent eats two bytes", "50%;}", "35 30 3F"},
      {"escaped emoji", "x%F0%9F%98%80y", "78 3F 79"},
      {"escaped and raw halves", "%E4\xB8%AD", "D6 D0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Dump(PercentDecode(c.page)), Dump(HexBytes(c.decoded))) << c.label;
}

// Every escape value with upper- and lower-case digits: an ASCII byte comes out as itself, zero
// vanishes, and a byte of 0x80 or more on its own is no UTF-8, so it becomes '?'.
TEST(PercentDecode, EveryEscapeValue) {
  for (int v = 0; v < 256; ++v) {
    char upper[4];
    char lower[4];
    std::snprintf(upper, sizeof upper, "%%%02X", v);
    std::snprintf(lower, sizeof lower, "%%%02x", v);
    const std::string expected = v == 0     ? ""
                                 : v < 0x80 ? std::string(1, static_cast<char>(v))
                                            : "?";
    EXPECT_EQ(PercentDecode(upper), expected) << upper;
    EXPECT_EQ(PercentDecode(lower), expected) << lower;
  }
}

TEST(PercentDecode, AsciiPageComesOutUnchanged) {
  std::string page;
  for (int i = 0; i < 200; ++i) page += "<td class=\"n\">+12 & 7;</td>\r\n\t";
  EXPECT_EQ(PercentDecode(page), page);
}

// A page of megabytes decodes as the sum of its parts: a character, an escape or a bad sequence
// decodes the same wherever it falls in the page. The part's decoded length is odd and the page
// long (31 bytes before the UTF-8 stage, repeated over megabytes), so the part is cut at every
// one of its offsets somewhere along the way.
TEST(PercentDecode, LongPageDecodesAsItsParts) {
  const std::string part =
      "a\xE4\xB8\xAD%E4%B8%AD\xE4\xB8"
      "b\xF0\x9F\x98\x80%F0\x9F%98\x80\xE0\x80\x80\xF4\x90\x80\x80%zz\xC3\xA9%C3\xA9"
      "c";
  const Text decodedPart = PercentDecode(part);
  ASSERT_EQ(Dump(decodedPart), "61 D6 D0 D6 D0 3F 62 3F 3F 3F 3F 3F 3F 3F 3F A8 A6 A8 A6 63");
  std::string page;
  Text expected;
  while (page.size() < 70 * 64 * 1024) {
    page += part;
    expected += decodedPart;
  }
  EXPECT_TRUE(PercentDecode(page) == expected);
}

// Every character below U+10000 decodes as the code page layer converts it: the first time
// through the layer, every later time from the form the decoder keeps, also where the character
// stands alone between ASCII bytes.
TEST(PercentDecode, EveryCharacterAsTheLayerConvertsIt) {
  std::string characters, spaced;
  Text gbk, spacedGbk;
  for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8;
    if (cp < 0x800) {
      utf8 = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    }
    const Text one = Utf8ToGbk(utf8);
    characters += utf8;
    gbk += one;
    spaced += utf8 + " ";
    spacedGbk += one + " ";
  }
  EXPECT_TRUE(PercentDecode(characters + spaced + characters) == gbk + spacedGbk + gbk);
}

// The decoder takes a page in pieces of any size, as the fetch hands it over, and gives what
// PercentDecode gives for the whole page: an escape or a character cut between two pieces waits
// for the rest, and a zero byte ends the page even when more pieces follow.
TEST(PageDecoder, PiecesOfAnySizeDecodeAsTheWholePage) {
  const struct {
    const char* label;
    std::string page;
  } cases[] = {
      {"characters, escapes and bad bytes",
       "a\xE4\xB8\xAD%E4%B8%AD\xE4\xB8"
       "b\xF0\x9F\x98\x80%F0\x9F%98\x80\xE0\x80\x80\xF4\x90\x80\x80%zz\xC3\xA9%C3\xA9"
       "c"},
      {"escape halves of one character", "%E4\xB8%AD%e4%b8\xAD\xE4%B8%ad"},
      {"percent at the end", "x 100%"},
      {"one digit at the end", "x%4"},
      {"decoded percent", "%2541%25%34%31"},
      {"zero byte", std::string("ab%41\xE4\xB8\0\xAD%42cd", 14)},
      {"zero byte after a cut escape", std::string("ab%4\0%41", 8)},
  };
  for (const auto& c : cases) {
    const std::string_view page = c.page;
    const Text expected = PercentDecode(page.substr(0, page.find('\0')));
    for (std::size_t piece = 1; piece <= page.size(); ++piece) {
      for (const bool lastWithPiece : {false, true}) {
        std::string buffer;
        PageDecoder decoder;
        for (std::size_t at = 0; at < page.size(); at += piece) {
          buffer.append(page.substr(at, piece));
          const bool last = lastWithPiece && at + piece >= page.size();
          buffer.resize(decoder.Decode(buffer, last));
        }
        if (!lastWithPiece) buffer.resize(decoder.Decode(buffer, true));
        EXPECT_EQ(Dump(buffer), Dump(expected)) << c.label << ", pieces of " << piece;
        EXPECT_EQ(decoder.DecodedSize(), expected.size()) << c.label;
      }
    }
  }
}

}  // namespace
}  // namespace pelmora
