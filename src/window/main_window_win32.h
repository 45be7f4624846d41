// The main window's Win32 side (the window itself is main_window.h): a fixed frame with a
// background picture and the controls of controls/window_layout.h. It is made here and in
// main_window_children_win32.cpp, painted in main_window_paint_win32.cpp; its Controls and the
// message loop are in main_window_controls_win32.cpp.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "controls/controls.h"
#include "win/handles.h"
#include "window/main_window.h"

namespace pelmora {

class MainWindow::Native {
 public:
  // The window of `owner` before it is created (see Create). Queries go to the profile service at
  // `host`; WinINet's per-server connection limit is raised for them (RaiseConnectionLimit).
  Native(MainWindow& owner, std::string host);
  // Destroys the window if it is still open, without asking the message loop to end.
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  // Creates the window centred on the screen with its controls and fills the server box, of the
  // described outer size or, where the theme's caption and borders leave less than the layout's
  // client area in it, larger by what is missing; it grows again (never shrinks) when the caption
  // or the theme changes while it is open (WM_SETTINGCHANGE, WM_THEMECHANGED). The picture and
  // the icon are resources of the program. Needs COM (OleInitialize) on the calling thread for
  // the background picture.
  void Create();
  // Shows the window as the program was asked to start (the show command of its start-up).
  void Show();
  // False once the window has been destroyed (closed by the user, or never created).
  bool IsOpen() const { return window_ != nullptr; }
  HWND Handle() const { return window_; }
  // The window of a control; null once the main window is gone.
  HWND ControlHandle(Control control) const;

  // Hands one message taken from the thread's queue to its window, through the dialog manager's
  // keyboard handling while the window is open (Tab and Shift+Tab move between the input
  // controls). Every loop of the thread dispatches through here.
  void Dispatch(MSG& msg);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK NameBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleNameBoxMessage(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void SetFonts();
  void RebuildBackdrop();
  void PaintBackground(HDC dc);
  LRESULT ColourStatic(HDC dc, HWND control);

  MainWindow& owner_;
  HINSTANCE instance_;
  std::string host_;
  HWND window_ = nullptr;
  std::array<HWND, kControlCount> controls_{};
  bool destroyedByOwner_ = false;

  Bitmap picture_;       // the background as decoded, 501 x 559
  Bitmap backdrop_;      // the picture stretched to the client area
  Brush backdropBrush_;  // paints a control's background with its piece of the backdrop
  Brush nameBoxBrush_;   // the name box's background
  Font labelFont_;
  Font uiFont_;
  Icon bigIcon_;
  Icon smallIcon_;
};

// Runs the thread's message loop for `window` until a quit message arrives; returns its exit code.
int RunMessageLoop(MainWindow& window);

}  // namespace pelmora
