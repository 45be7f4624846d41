#include "encoding/unicode.h"

#include <cstdint>
#include <cstring>

namespace pelmora {

std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end, bool& valid) {
  valid = false;
  const unsigned lead = p[0];
  if (lead < 0x80) {
    valid = true;
    return 1;
  }
  int trail;  // continuation bytes the lead announces
  unsigned value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    value = lead & 0x07;
  } else {
    return 1;  // a continuation byte, C0, C1 or F5..FF: never the start of a character
  }

  std::size_t taken = 1;
  for (int k = 1; k <= trail; ++k) {
    if (p + k >= end) return taken;
    const unsigned bits = p[k] ^ 0x80u;
    if (bits >= 0x40) return taken;
    value = (value << 6) | bits;
    const int left = trail - k;  // continuation bytes still to come
    if (left == 1) {
      // value is now the code point without its last six bits.
      if ((value << 6) > kLastCodePoint) return taken;  // beyond U+10FFFF: this byte is not taken
      ++taken;
      if (value < (0x800u >> 6)) return taken;    // overlong three-byte form
      if (IsSurrogate(value << 6)) return taken;  // a surrogate
      continue;
    }
    ++taken;
    if (left == 2 && value < (0x10000u >> 12)) return taken;  // overlong four-byte form
  }
  valid = true;
  return taken;
}

bool IsUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // The common two- and three-byte forms, whose every continuation byte is allowed (the
    // leads E0 and ED narrow their second byte, and are left to the full rules).
    const auto continues = [&](std::ptrdiff_t k) { return k < end - p && (p[k] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF && continues(1)) {
      p += 2;
      continue;
    }
    if (((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) && continues(1) &&
        continues(2)) {
      p += 3;
      continue;
    }
    bool valid = false;
    p += Utf8SequenceLength(p, end, valid);
    if (!valid) return false;
  }
  return true;
}

Utf8Character DecodeUtf8(std::string_view utf8, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data()) + at;
  bool valid = false;
  const std::size_t length = Utf8SequenceLength(p, p + (utf8.size() - at), valid);
  if (!valid) return {kReplacementCharacter, length};
  if (length == 1) return {p[0], 1};
  // The lead keeps 6 - length bits of its own; each continuation byte brings six more.
  char32_t value = p[0] & (0x3Fu >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (p[k] & 0x3Fu);
  return {value, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  const int trail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[trail] | (c >> (6 * trail)));
  for (int k = trail - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

}  // namespace pelmora
