// UTF-8 as the wchar_t text of the W functions and back, for the Windows files that hand paths,
// messages and names to the system: the code page layer's UTF-8/UTF-16 pair, spelled in wchar_t.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/codepage.h"
#include "encoding/unicode.h"

namespace pelmora {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

inline std::wstring WideOfUtf8(std::string_view utf8) {
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

inline std::string Utf8OfWide(std::wstring_view wide) {
  return Utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The same, failing where the UTF-16 is not text (a lone surrogate), where Utf8OfWide would put
// U+FFFD in its place: a path must never name another file than the one given.
inline std::optional<std::string> StrictUtf8OfWide(std::wstring_view wide) {
  for (std::size_t k = 0; k < wide.size(); ++k) {
    const char32_t unit = static_cast<char16_t>(wide[k]);
    if (!IsSurrogate(unit)) continue;
    if (!IsHighSurrogate(unit) || k + 1 == wide.size() ||
        !IsLowSurrogate(static_cast<char16_t>(wide[k + 1]))) {
      return std::nullopt;
    }
    ++k;
  }
  return Utf8OfWide(wide);
}

}  // namespace pelmora
