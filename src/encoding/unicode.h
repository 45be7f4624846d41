// Unicode's own rules, written once for every file that reads or writes its forms by hand: the
// surrogate ranges, UTF-8 read and written a character at a time, and the byte order marks. The
// conversions of whole texts between UTF-8, UTF-16 and GBK are the code page layer's (codepage.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// U+FFFD, which stands for what is no character, and its UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The last code point: U+10FFFF.
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

// UTF-16 writes a character beyond U+FFFF as a pair: a high surrogate (D800..DBFF), then a low
// one (DC00..DFFF). Neither is a character of its own.
constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t unit) {
  return IsHighSurrogate(unit) || IsLowSurrogate(unit);
}

// The character of a surrogate pair: D83D DE00 -> U+1F600.
constexpr char32_t CharacterOfSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Whether a number is a character UTF-8 and UTF-16 can write: up to U+10FFFF, no surrogate.
constexpr bool IsScalarValue(char32_t c) {
  return c <= kLastCodePoint && !IsSurrogate(c);
}

// The number of bytes the UTF-8 sequence at p occupies (1 to 4; p < end). For a valid sequence
// that is its length. An invalid one takes its lead byte and every continuation byte after it that
// still leaves the sequence possible, the way kernel32 decides it: E0 80 is two bytes (overlong
// from the second byte on), ED A0 is two (a surrogate), F4 90 is two (beyond U+10FFFF), a lone
// lead or continuation byte is one. valid tells which of the two it was.
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end, bool& valid);

// Whether the bytes are UTF-8 throughout (each sequence valid as Utf8SequenceLength judges it).
// Runs of ASCII are passed eight bytes at a time.
bool IsUtf8(std::string_view bytes);

// A character read from UTF-8, and how many bytes it took.
struct Utf8Character {
  char32_t value = 0;
  std::size_t length = 0;
};

// The character at utf8[at] (at < utf8.size()): "战" -> {U+6218, 3}. An invalid sequence gives
// U+FFFD over the bytes Utf8SequenceLength takes for it.
Utf8Character DecodeUtf8(std::string_view utf8, std::size_t at);

// Appends the UTF-8 of a character (a scalar value): U+6218 -> E6 88 98.
void AppendUtf8(std::string& out, char32_t c);

// The byte order marks a text file may begin with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark{"\xFF\xFE", 2};
inline constexpr std::string_view kUtf16BeByteOrderMark{"\xFE\xFF", 2};
// It begins with the mark of UTF-16LE: test for it first.
inline constexpr std::string_view kUtf32LeByteOrderMark{"\xFF\xFE\x00\x00", 4};

}  // namespace pelmora
