// Move-only owners for the Windows handles the window holds: GDI objects, icons, device contexts
// and the objects selected into them. Every handle is freed by its owner, on every path.
#pragma once

#include <windows.h>

#include "text/owned.h"

namespace pelmora {

using Bitmap = Owned<HBITMAP, DeleteObject>;
using Font = Owned<HFONT, DeleteObject>;
using Brush = Owned<HBRUSH, DeleteObject>;
using Icon = Owned<HICON, DestroyIcon>;  // an icon loaded without LR_SHARED
using MemoryDC = Owned<HDC, DeleteDC>;   // from CreateCompatibleDC

// The device context of a window, from GetDC, released to that window.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects object into dc for the life of the scope, then puts back what was selected before.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace pelmora
