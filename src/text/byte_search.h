// Searching plain bytes, as grep does, where the bytes are not GBK text stepped by characters:
// the history file, which is UTF-8 or GBK line by line. Offsets are 0-based, npos when nothing is
// found (unlike the character searches of text_search.h, 1-based with -1).
#pragma once

#include <cstddef>
#include <string_view>

namespace pelmora {

// The offset of the first `needle` (not empty) in `data` at or after `from`: the C library's
// memmem where there is one, which outruns a portable search, a Boyer-Moore-Horspool search
// elsewhere. "abcabc", "bc", 2 -> 4.
std::size_t FindByteOffset(std::string_view data, std::string_view needle, std::size_t from);

// The offset of the last `byte` in data[low, high), or npos. "a\nb\nc", '\n', 0, 4 -> 3.
inline std::size_t FindLastByte(std::string_view data, char byte, std::size_t low,
                                std::size_t high) {
  while (high > low) {
    if (data[--high] == byte) return high;
  }
  return std::string_view::npos;
}

}  // namespace pelmora
