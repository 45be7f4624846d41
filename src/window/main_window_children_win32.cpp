// The main window's child controls: making them from the layout table, the name box's own
// handling of Enter, Tab and clicks, and picking their fonts.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <string>

#include "controls/window_layout.h"
#include "query/window_events.h"
#include "window/main_window_win32.h"
#include "window/main_window_win32_shared.h"
#include "window/window_fonts_win32.h"

namespace pelmora {

using win32_window::ControlId;
using win32_window::WindowTextOf;

namespace {

// A drop-down list is created as tall as its open list; its closed height follows its font.
constexpr int kServerBoxDropHeight = 160;
constexpr UINT_PTR kNameBoxSubclassId = 1;

// The window class and styles that make a control of each kind. Every control is a group of its
// own, so the arrow keys never move the focus; Tab and Shift+Tab move between the controls with
// WS_TABSTOP in the order of the layout.
struct ControlClass {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
      return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
    case ControlKind::kLabel:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kCheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::kEditBox:
      return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::kDropDownList:
      return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case ControlKind::kPushButton:
      return {L"BUTTON", BS_PUSHBUTTON, 0};
  }
  return {L"STATIC", 0, 0};
}

}  // namespace

void MainWindow::Native::CreateControls() {
  for (const ControlRow& row : kWindowLayout) {
    const ControlClass kind = ClassOf(row.kind);
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_GROUP | kind.style | (TakesFocus(row.kind) ? WS_TABSTOP : 0);
    const PixelRect& place = row.place;
    const int height = row.kind == ControlKind::kDropDownList ? kServerBoxDropHeight : place.height;
    controls_[Index(row.control)] = CreateWindowExW(
        kind.exStyle, kind.className, WideOfUtf8(row.text).c_str(), style, place.left, place.top,
        place.width, height, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(row.control))), instance_, nullptr);
  }
  // With version 6 of the common controls a themed check box or group box draws its caption in
  // the theme's colour and ignores the gold that WM_CTLCOLORSTATIC sets; these two keep the
  // classic look, and so their gold captions over the dark picture.
  SetWindowTheme(controls_[Index(Control::分组框1)], L" ", L" ");
  SetWindowTheme(controls_[Index(Control::选择框1)], L" ", L" ");

  // The group box encloses the other controls; keep it underneath them and let it paint only
  // where no sibling is.
  SetWindowPos(controls_[Index(Control::分组框1)], HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  SetWindowSubclass(controls_[Index(Control::编辑框1)], &MainWindow::Native::NameBoxProc,
                    kNameBoxSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK MainWindow::Native::NameBoxProc(HWND box, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  return reinterpret_cast<Native*>(self)->HandleNameBoxMessage(box, message, wParam, lParam);
}

LRESULT MainWindow::Native::HandleNameBoxMessage(HWND box, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter in the name box is the query: the dialog manager hands its key-down on to the box
      // instead of turning it into IDOK. Tab stays with the dialog manager, which moves on.
      LRESULT code = DefSubclassProc(box, message, wParam, lParam);
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_CHAR:
      // A single-line edit answers these with the error beep: Enter (with or without Ctrl) has
      // started the query by its key-down, and Tab is the dialog manager's.
      if (wParam == L'\r' || wParam == L'\n' || wParam == L'\t') return 0;
      break;
    case WM_KEYDOWN:
      OnNameBoxKeyDown(owner_, wParam == VK_RETURN ? NameBoxKey::kEnter : NameBoxKey::kOther,
                       host_);
      break;
    case WM_LBUTTONDOWN:
      OnNameBoxLeftMouseDown(owner_);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, &MainWindow::Native::NameBoxProc, kNameBoxSubclassId);
      break;
  }
  // The handlers suppress nothing: the box still sees the key or the click, unless a query
  // started by it ended with the window closed.
  if (!IsWindow(box)) return 0;
  return DefSubclassProc(box, message, wParam, lParam);
}

void MainWindow::Native::SetFonts() {
  // Both fonts are asked for as described; where the face the system gives lacks a glyph for
  // something the controls show, or draws the label's longest report taller than the label,
  // another face of the same character set that does neither stands in, at the same height.
  std::wstring controlTexts;
  for (Control c : {Control::分组框1, Control::选择框1, Control::编辑框1, Control::按钮1}) {
    const std::u16string text = WindowTextOf(controls_[Index(c)]);
    controlTexts.append(text.begin(), text.end());
  }
  HWND serverBox = controls_[Index(Control::组合框1)];
  const LRESULT items = SendMessageW(serverBox, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    const LRESULT length = SendMessageW(serverBox, CB_GETLBTEXTLEN, i, 0);
    if (length <= 0) continue;
    std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(serverBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
    controlTexts += item.c_str();
  }
  // The label's font must also draw the longest reports within the label.
  RECT label{};
  GetClientRect(controls_[Index(Control::标签1)], &label);
  labelFont_ = CreateLabelFont(label.right, label.bottom);
  uiFont_ = CreateControlFont(controlTexts);
  for (const ControlRow& row : kWindowLayout) {
    HFONT font = row.control == Control::标签1 ? labelFont_.get() : uiFont_.get();
    SendMessageW(controls_[Index(row.control)], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  // The closed server box is as tall as the name box and the button where the font allows: its
  // height follows the selection field, which may be made lower, but never lower than a list
  // item, or the selected server's name is clipped.
  RECT box;
  GetWindowRect(serverBox, &box);
  const int excess = (box.bottom - box.top) - 20;
  const LRESULT fieldHeight = SendMessageW(serverBox, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  const LRESULT itemHeight = SendMessageW(serverBox, CB_GETITEMHEIGHT, 0, 0);
  if (excess != 0 && fieldHeight != CB_ERR && itemHeight != CB_ERR) {
    const LRESULT wanted = std::max(fieldHeight - excess, itemHeight);
    if (wanted != fieldHeight) {
      SendMessageW(serverBox, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
    }
  }
}

}  // namespace pelmora
