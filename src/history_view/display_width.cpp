#include "history_view/display_width.h"

#include <algorithm>
#include <array>
#include <utility>

#include "encoding/unicode.h"

namespace pelmora {
namespace {

constexpr std::string_view kEllipsis = "…";

// East Asian Wide and Fullwidth code points (Unicode's EastAsianWidth W and F), the ranges a
// name or these labels can hold.
bool IsWide(char32_t c) {
  constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide = {{
      {0x1100, 0x115F},
      {0x2E80, 0x303E},
      {0x3041, 0x33FF},
      {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},
      {0xA960, 0xA97F},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE10, 0xFE19},
      {0xFE30, 0xFE6F},
      {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},
      {0x20000, 0x3FFFD},
  }};
  return std::any_of(kWide.begin(), kWide.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The character at utf8[i]: its length in bytes and its columns.
std::pair<std::size_t, int> CharacterAt(std::string_view utf8, std::size_t i) {
  const Utf8Character c = DecodeUtf8(utf8, i);
  return {c.length, IsWide(c.value) ? 2 : 1};
}

}  // namespace

int DisplayWidth(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
    return static_cast<int>(utf8.size());
  }
  int width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [length, columns] = CharacterAt(utf8, i);
    width += columns;
    i += length;
  }
  return width;
}

std::string ShortenedToWidth(std::string_view utf8, int width) {
  if (DisplayWidth(utf8) <= width) return std::string(utf8);
  std::string out;
  int used = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [length, columns] = CharacterAt(utf8, i);
    if (used + columns > width - 1) break;
    out += utf8.substr(i, length);
    used += columns;
    i += length;
  }
  return out + std::string(kEllipsis);
}

}  // namespace pelmora
