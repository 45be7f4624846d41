// The main window's background: the picture stretched to the client area, painted under the
// controls and through the see-through ones.
#include "controls/window_layout.h"
#include "window/main_window_win32.h"
#include "window/main_window_win32_shared.h"

namespace pelmora {

using win32_window::ColourOf;

void MainWindow::Native::RebuildBackdrop() {
  backdropBrush_.reset();
  backdrop_.reset();
  RECT client;
  if (!picture_ || window_ == nullptr || !GetClientRect(window_, &client)) return;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;

  BITMAP source;
  GetObjectW(picture_.get(), sizeof(source), &source);
  const WindowDC screen(window_);
  const MemoryDC from(CreateCompatibleDC(screen.get()));
  const MemoryDC to(CreateCompatibleDC(screen.get()));
  Bitmap stretched(CreateCompatibleBitmap(screen.get(), width, height));
  if (stretched && from && to) {
    {
      const SelectedObject pictureIn(from.get(), picture_.get());
      const SelectedObject stretchedIn(to.get(), stretched.get());
      SetStretchBltMode(to.get(), HALFTONE);
      SetBrushOrgEx(to.get(), 0, 0, nullptr);
      StretchBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, source.bmWidth, source.bmHeight,
                 SRCCOPY);
    }
    backdropBrush_ = Brush(CreatePatternBrush(stretched.get()));
    backdrop_ = std::move(stretched);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::Native::PaintBackground(HDC dc) {
  RECT client;
  GetClientRect(window_, &client);
  const MemoryDC from(CreateCompatibleDC(dc));
  if (!from) return;
  const SelectedObject backdropIn(from.get(), backdrop_.get());
  BitBlt(dc, 0, 0, client.right, client.bottom, from.get(), 0, 0, SRCCOPY);
}

LRESULT MainWindow::Native::ColourStatic(HDC dc, HWND control) {
  const bool ours = control == controls_[Index(Control::标签1)] ||
                    control == controls_[Index(Control::分组框1)] ||
                    control == controls_[Index(Control::选择框1)];
  if (!ours || !backdropBrush_) {
    return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  // The control fills its background with its own piece of the stretched picture, so it looks
  // see-through and still erases its old text completely when the text changes.
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
  SetBrushOrgEx(dc, -place.left, -place.top, nullptr);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(
      dc, ColourOf(control == controls_[Index(Control::标签1)] ? kReportColour : kCaptionColour));
  return reinterpret_cast<LRESULT>(backdropBrush_.get());
}

}  // namespace pelmora
