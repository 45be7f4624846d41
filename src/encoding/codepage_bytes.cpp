/*
 * Wraps the code page layer: GBK text goes to a UTF-8 or UTF-16LE buffer with one zero terminator,
 * and comes back from a buffer up to its first zero.
 */
#include "encoding/codepage_bytes.h"

#include <string>

#include "encoding/codepage.h"

namespace pelmora {

Bytes AnsiToUtf8(std::string_view t) {
  const std::string utf8 = GbkToUtf8(t);
  // Cut at the first zero, so that the only terminator is the one pushed below.
  const std::string_view text = std::string_view(utf8).substr(0, utf8.find('\0'));
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

Text Utf8ToAnsi(const Bytes& utf8) {
  return Utf8ToGbk({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
}

Bytes AnsiToUtf16(std::string_view t) {
  const std::u16string utf16 = GbkToUtf16(t);
  Bytes out;
  out.reserve(utf16.size() * 2 + 2);
  for (const char16_t unit : utf16) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

Text Utf16ToAnsi(const Bytes& utf16) {
  std::u16string units;
  units.reserve(utf16.size() / 2);
  // An odd last byte has no partner and is dropped: five bytes give two units.
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const auto unit = static_cast<char16_t>(utf16[i] | (utf16[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return Utf16ToGbk(units);
}

}  // namespace pelmora
