// Move-only owners for the Windows handles the window holds: GDI objects, icons, device contexts
// and the objects selected into them. Every handle is freed by its owner, on every path.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace pelmora {

// Owns one Windows handle and frees it with Free: move-only, empty when default-constructed.
template <typename Handle, auto Free>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}

  Handle Get() const { return handle_.get(); }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset() { handle_.reset(); }

 private:
  struct Deleter {
    void operator()(Handle handle) const { Free(handle); }
  };
  std::unique_ptr<std::remove_pointer_t<Handle>, Deleter> handle_;
};

using Bitmap = OwnedHandle<HBITMAP, DeleteObject>;
using Font = OwnedHandle<HFONT, DeleteObject>;
using Brush = OwnedHandle<HBRUSH, DeleteObject>;
using Icon = OwnedHandle<HICON, DestroyIcon>;  // an icon loaded without LR_SHARED
using MemoryDC = OwnedHandle<HDC, DeleteDC>;   // from CreateCompatibleDC

// The device context of a window, from GetDC, released to that window.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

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
