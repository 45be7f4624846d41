// UTF-8 as the wchar_t text of the W functions and back, for the Windows files that hand paths,
// messages and names to the system: the code page layer's UTF-8/UTF-16 pair, spelled in wchar_t.
#pragma once

#include <string>
#include <string_view>

#include "encoding/codepage.h"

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

}  // namespace pelmora
