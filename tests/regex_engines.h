// The regular-expression engines the regex tests run every case on. On Windows every case runs
// twice: on the "VBScript.RegExp" component and on the standard-library engine that stands in
// when the component is missing; on Linux it runs on PCRE2.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <string_view>

#include "regex/regex_matcher.h"

namespace pelmora {

// A ProgID no system registers, so Run falls back to the standard library's engine.
inline constexpr std::string_view kMissingProgId = "Pelmora.NoSuchRegExp";

#ifdef _WIN32
inline const std::string_view kEngines[] = {kRegExpProgId, kMissingProgId};

// Wine's own "VBScript.RegExp" departs from Windows in two places: its "." also stops at a
// carriage return, and a global Execute of a pattern that matches empty text never returns.
inline bool UnderWineComponent(std::string_view progId) {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return progId == kRegExpProgId && ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#else
inline const std::string_view kEngines[] = {kRegExpProgId};

inline bool UnderWineComponent(std::string_view) {
  return false;
}
#endif

inline std::string EngineName(const testing::TestParamInfo<std::string_view>& info) {
  return info.param == kRegExpProgId ? "Platform" : "Fallback";
}

}  // namespace pelmora
