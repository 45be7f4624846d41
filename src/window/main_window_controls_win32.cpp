// The main window with Win32 (main_window_win32.h) as the Controls the query command works on,
// and its message loop.
#include <string>

#include "controls/window_layout.h"
#include "window/main_window_win32.h"
#include "window/main_window_win32_shared.h"

namespace pelmora {

using win32_window::Wide;
using win32_window::WindowTextOf;

// --- Controls -------------------------------------------------------------------------------

Text MainWindow::GetControlText(Control control) {
  HWND handle = native_->ControlHandle(control);
  if (handle == nullptr) return {};
  return Utf16ToGbk(WindowTextOf(handle));
}

void MainWindow::SetControlText(Control control, std::string_view text) {
  HWND handle = native_->ControlHandle(control);
  if (handle == nullptr) return;
  SetWindowTextW(handle, Wide(GbkToUtf16(text)));
}

int MainWindow::GetSelectedIndex(Control box) {
  HWND handle = native_->ControlHandle(box);
  if (handle == nullptr) return -1;
  const LRESULT selected = SendMessageW(handle, CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void MainWindow::SetSelectedIndex(Control box, int index) {
  HWND handle = native_->ControlHandle(box);
  if (handle == nullptr) return;
  const LRESULT count = SendMessageW(handle, CB_GETCOUNT, 0, 0);
  const int selected = ClampedSelection(index, static_cast<int>(std::max<LRESULT>(count, 0)));
  SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void MainWindow::AddItem(Control box, std::string_view text) {
  HWND handle = native_->ControlHandle(box);
  if (handle == nullptr) return;
  const std::u16string item = GbkToUtf16(text);
  SendMessageW(handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
}

int MainWindow::IsChecked(Control box) {
  HWND handle = native_->ControlHandle(box);
  if (handle == nullptr) return 0;
  return SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void MainWindow::ShowMessage(std::string_view text) {
  // A closing program shows nothing more.
  if (!IsOpen()) return;
  const std::u16string message = GbkToUtf16(text);
  MessageBoxW(nullptr, Wide(message), WideOfUtf8(kMessageCaption).c_str(), MB_OK | MB_TASKMODAL);
}

bool MainWindow::ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the message loop, which ends the program once the query returns.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    native_->Dispatch(msg);
  }
  return IsOpen();
}

void MainWindow::Native::Dispatch(MSG& msg) {
  // The dialog manager's keyboard handling, for the window's own keys: Tab and Shift+Tab move
  // between the input controls.
  if (window_ != nullptr && IsDialogMessageW(window_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int RunMessageLoop(MainWindow& window) {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    window.native().Dispatch(msg);
  }
  return got == 0 ? static_cast<int>(msg.wParam) : 1;
}

}  // namespace pelmora
