// Percent-encoding of a query value.
#include "encoding/url_encode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "encoding/codepage.h"
#include "encoding/page_decode.h"
#include "hex_bytes.h"

namespace pelmora {
namespace {

// The escapes UrlEncode may produce: "%" and two upper-case hexadecimal digits.
bool IsWellFormedQueryValue(std::string_view s) {
  auto upperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size() || !upperHex(s[i + 1]) || !upperHex(s[i + 2])) return false;
      i += 2;
    } else if (c == 0 || c >= 0x80 || c == 0x09 || c == 0x0A || c == 0x0D ||
               (c >= 0x21 && c <= 0x7E && !std::isalnum(c))) {
      return false;
    }
  }
  return true;
}

TEST(UrlEncode, Examples) {
  const struct {
    std::string text;  // GBK
    std::string encoded;
  } cases[] = {
      {"", ""},
      {"abc123", "abc123"},
      {"a b", "a b"},
      {"a-b_c.d~", "a%2Db%5Fc%2Ed%7E"},
      {"%", "%25"},
      {"+", "%2B"},
      {"&", "%26"},
      {"=", "%3D"},
      {"\"", "%22"},
      {"\\", "%5C"},
      {"`", "%60"},
      {"\t", "%09"},
      {"\n", "%0A"},
      {"\r", "%0D"},
      {"\x01\x7F", "\x01\x7F"},
      {HexBytes("B5 E7 D0 C5 D2 BB"), "%E7%94%B5%E4%BF%A1%E4%B8%80"},  // 电信一
      {HexBytes("CD F8 CD A8 C1 F9"), "%E7%BD%91%E9%80%9A%E5%85%AD"},  // 网通六
      {HexBytes("D6 D0") + "a", "%E4%B8%ADa"},                         // 中a
      {"a" + HexBytes("D6 D0") + "-" + HexBytes("D6 D0"), "a%E4%B8%AD%2D%E4%B8%AD"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.text), c.encoded) << Dump(c.text);
}

// A byte of 0x80 or more always takes the next byte with it, whatever that byte is.
TEST(UrlEncode, HighByteStartsATwoByteUnit) {
  const struct {
    const char* label;
    std::string text;  // hexadecimal
    std::string encoded;
  } cases[] = {
      {"lone lead at the end", "61 B5", "a%3F"},
      {"lone euro byte at the end", "80", "%E2%82%AC"},
      {"euro with an ASCII byte", "80 41", "%E2%82%AC%41"},
      {"euro takes a lead byte along", "80 B5 E7", "%E2%82%AC%3F%3F"},
      {"lead with a trail-range ASCII byte", "B5 41", "%E7%A4%8E"},
      {"unmapped pair", "81 20", "%3F"},
      {"lead with a tab", "81 09 41",
       "%3F"
       "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(HexBytes(c.text)), c.encoded) << c.label;
}

TEST(UrlEncode, EveryAsciiByte) {
  for (int c = 1; c < 0x80; ++c) {
    const std::string one(1, static_cast<char>(c));
    const bool passes = std::isalnum(c) || c == ' ' || c == 0x7F ||
                        (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    EXPECT_EQ(UrlEncode(one), passes ? one : std::string(escaped)) << c;
  }
}

// Every two-byte input starting with a high byte encodes into pass-through bytes and two-digit
// escapes only, and a GBK character among them decodes back to itself.
TEST(UrlEncode, EveryHighBytePairRoundTrips) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x01; trail <= 0xFF; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const Text encoded = UrlEncode(pair);
      ASSERT_TRUE(IsWellFormedQueryValue(encoded)) << Dump(pair) << " -> " << encoded;
      const std::u16string utf16 = GbkToUtf16(pair);
      if (utf16.size() == 1 && utf16[0] != u'?' && lead != 0xFF) {
        ASSERT_EQ(Dump(PercentDecode(encoded)), Dump(pair)) << encoded;
      }
    }
  }
}

}  // namespace
}  // namespace pelmora
