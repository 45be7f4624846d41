// Text to and from zero-terminated UTF-8 and UTF-16LE buffers.
#include "encoding/codepage_bytes.h"

#include <gtest/gtest.h>

#include "hex_bytes.h"

namespace pelmora {
namespace {

// Checks that conversions from the ANSI code page return byte vectors ending in a terminator, two
// zero bytes for UTF-16LE and one for UTF-8, even for empty input.
TEST(CodePageBytes, AnsiToUtf16AndUtf8) {
  EXPECT_EQ(AnsiToUtf16("ab"), ToBytes(HexBytes("61 00 62 00 00 00")));
  EXPECT_EQ(AnsiToUtf16(""), ToBytes(HexBytes("00 00")));
  EXPECT_EQ(AnsiToUtf16(HexBytes("D6 D0")), ToBytes(HexBytes("2D 4E 00 00")));
  EXPECT_EQ(AnsiToUtf8(HexBytes("D6 D0")), ToBytes(HexBytes("E4 B8 AD 00")));
  EXPECT_EQ(AnsiToUtf8(""), ToBytes(HexBytes("00")));
}

TEST(CodePageBytes, Utf8AndUtf16ToAnsi) {
  EXPECT_EQ(Dump(Utf8ToAnsi(ToBytes(HexBytes("E4 B8 AD")))), "D6 D0");
  // Conversion stops at the first zero byte, so the trailing 41 is dropped.
  EXPECT_EQ(Dump(Utf8ToAnsi(ToBytes(HexBytes("E4 B8 AD 00 41")))), "D6 D0");
  EXPECT_EQ(Utf8ToAnsi({}), "");
  EXPECT_EQ(Dump(Utf16ToAnsi(ToBytes(HexBytes("2D 4E 41 00 00 00 42 00")))), "D6 D0 41");
  // The two 16-bit units come out as a single 3F byte.
  EXPECT_EQ(Dump(Utf16ToAnsi(ToBytes(HexBytes("3D D8 00 DE 00 00")))), "3F");
  EXPECT_EQ(Utf16ToAnsi(ToBytes(HexBytes("00 00"))), "");
}

}  // namespace
}  // namespace pelmora
