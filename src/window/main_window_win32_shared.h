// What the main window's files share: wide strings for the Win32 calls, a window's text, a
// colour of the layout table as a COLORREF and a control's id. Windows only; for the
// main_window_*win32.cpp files.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "win/wide_text.h"

namespace pelmora::win32_window {

constexpr COLORREF ColourOf(Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// The id a control's window is made with, and which its WM_COMMAND notifications carry.
constexpr int ControlId(Control control) {
  return 100 + static_cast<int>(control);
}

inline const wchar_t* Wide(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

// The text of a window or control, as it holds it.
inline std::u16string WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

}  // namespace pelmora::win32_window
