// The main window: its class, its creation and its message procedure. The child controls are made
// and given their fonts in main_window_children_win32.cpp.
#include "window/main_window_win32.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "net/fetch.h"
#include "query/query_command.h"
#include "query/window_events.h"
#include "window/background_picture_win32.h"
#include "window/main_window_win32_shared.h"
#include "window/res/resource_ids.h"

namespace pelmora {

using win32_window::ColourOf;
using win32_window::ControlId;

namespace {

constexpr wchar_t kClassName[] = L"PelmoraMainWindow";
// A fixed frame with a caption bar, the system menu and the close button; no sizing border and
// no minimize or maximize button. No WS_CLIPCHILDREN: the group box does not paint its inside,
// so the window must paint the picture under it.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

// Where the grown window stands: centred on the screen as it opens, where the user left it later.
enum class GrownPlace { kCentred, kKept };

// The outer size gives the layout's client area only with the classic caption and borders. Where
// the theme or the user's settings make them larger (a taller caption font, a padded border), the
// client area comes out smaller and the controls at its bottom and right would be cut: the window
// grows by what its client area lacks, measured rather than predicted from the system metrics. It
// never shrinks.
void GrowToTheLayoutsClientArea(HWND window, GrownPlace place) {
  RECT client;
  RECT frame;
  if (!GetClientRect(window, &client) || !GetWindowRect(window, &frame)) return;
  const int wider = std::max(0, kClientWidth - static_cast<int>(client.right - client.left));
  const int taller = std::max(0, kClientHeight - static_cast<int>(client.bottom - client.top));
  if (wider == 0 && taller == 0) return;
  const int width = frame.right - frame.left + wider;
  const int height = frame.bottom - frame.top + taller;
  if (place == GrownPlace::kCentred) {
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A caption or border size changed while the window is open (the user's settings, or the theme):
// the frame is measured again (SWP_FRAMECHANGED has the system recompute the client area of the
// same outer size) and the window grows to the layout's client area once more.
void RefitAfterFrameChange(HWND window) {
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GrowToTheLayoutsClientArea(window, GrownPlace::kKept);
}

HICON LoadIconSized(HINSTANCE instance, int cx, int cy) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_PELMORA), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

}  // namespace

MainWindow::Native::Native(MainWindow& owner, std::string host)
    : owner_(owner), instance_(GetModuleHandleW(nullptr)), host_(std::move(host)) {}

void MainWindow::Native::Create() {
  RaiseConnectionLimit();
  HINSTANCE instance = instance_;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &MainWindow::Native::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Shows only where no picture is drawn (when the picture could not be loaded).
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }

  picture_ = LoadPictureResource(instance, IDR_BACKGROUND);
  nameBoxBrush_ = Brush(CreateSolidBrush(ColourOf(kNameBoxBackgroundColour)));
  bigIcon_ = Icon(LoadIconSized(instance, 48, 48));
  smallIcon_ =
      Icon(LoadIconSized(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));

  const int left = (GetSystemMetrics(SM_CXSCREEN) - kFrameWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kFrameHeight) / 2;
  // WM_NCCREATE records the window; WM_CREATE makes the controls, fills the server box and
  // picks the fonts.
  CreateWindowExW(0, kClassName, WideOfUtf8(kWindowCaption).c_str(), kWindowStyle, left, top,
                  kFrameWidth, kFrameHeight, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
  GrowToTheLayoutsClientArea(window_, GrownPlace::kCentred);
}

MainWindow::Native::~Native() {
  if (window_ != nullptr) {
    destroyedByOwner_ = true;
    DestroyWindow(window_);
  }
}

void MainWindow::Native::Show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOWDEFAULT);
  UpdateWindow(window_);
}

HWND MainWindow::Native::ControlHandle(Control control) const {
  return window_ == nullptr ? nullptr : controls_[Index(control)];
}

LRESULT CALLBACK MainWindow::Native::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Native*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (self == nullptr || self->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::Native::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      RebuildBackdrop();
      OnWindowCreated(owner_);
      SetFonts();
      return 0;
    case WM_SIZE:
      RebuildBackdrop();
      return 0;
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      DefWindowProcW(window_, message, wParam, lParam);
      RefitAfterFrameChange(window_);
      return 0;
    case WM_ERASEBKGND:
      if (!backdrop_) break;
      PaintBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      if (ps.fErase && backdrop_) PaintBackground(dc);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      return ColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) != controls_[Index(Control::编辑框1)]) break;
      // The name box keeps its colours whatever the system colours say.
      SetTextColor(reinterpret_cast<HDC>(wParam), ColourOf(kNameBoxTextColour));
      SetBkColor(reinterpret_cast<HDC>(wParam), ColourOf(kNameBoxBackgroundColour));
      return reinterpret_cast<LRESULT>(nameBoxBrush_.get());
    case WM_SETFOCUS:
      SetFocus(controls_[Index(Control::编辑框1)]);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == ControlId(Control::按钮1) && HIWORD(wParam) == BN_CLICKED) {
        OnQueryClicked(owner_, host_);
        return 0;
      }
      // The dialog manager's answer to Enter outside the name box (which takes its Enter
      // itself): on the focused button it is a click, as in any dialog; elsewhere nothing.
      if (LOWORD(wParam) == IDOK && lParam == 0 && GetFocus() == controls_[Index(Control::按钮1)]) {
        OnQueryClicked(owner_, host_);
        return 0;
      }
      break;
    case WM_DESTROY: {
      // From here on the control operations are no-ops, so a query still running inside a
      // nested pump touches nothing that is being destroyed.
      const bool endLoop = !destroyedByOwner_;
      HWND window = std::exchange(window_, nullptr);
      controls_.fill(nullptr);
      if (endLoop) PostQuitMessage(0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace pelmora
