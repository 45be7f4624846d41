#include "window/main_window_win32.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <string>
#include <utility>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "query/query_command.h"
#include "query/window_events.h"
#include "window/background_picture.h"
#include "window/main_window_win32_shared.h"
#include "window/res/resource_ids.h"
#include "window/window_fonts.h"

namespace pelmora {

using win32_window::ColourOf;
using win32_window::WideOfUtf8;
using win32_window::WindowTextOf;

namespace {

constexpr wchar_t kClassName[] = L"PelmoraMainWindow";
// A fixed frame with a caption bar, the system menu and the close button; no sizing border and
// no minimize or maximize button. No WS_CLIPCHILDREN: the group box does not paint its inside,
// so the window must paint the picture under it.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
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

constexpr int ControlId(Control control) {
  return 100 + static_cast<int>(control);
}

// The outer size gives the layout's client area only with the classic caption and borders. Where
// the theme or the user's settings make them larger (a taller caption font, a padded border), the
// client area comes out smaller and the controls at its bottom and right would be cut: the window
// grows by what its client area lacks, measured rather than predicted from the system metrics, and
// stays centred on the screen. It never shrinks.
void GrowToTheLayoutsClientArea(HWND window) {
  RECT client;
  RECT frame;
  if (!GetClientRect(window, &client) || !GetWindowRect(window, &frame)) return;
  const int wider = std::max(0, kClientWidth - static_cast<int>(client.right - client.left));
  const int taller = std::max(0, kClientHeight - static_cast<int>(client.bottom - client.top));
  if (wider == 0 && taller == 0) return;
  const int width = frame.right - frame.left + wider;
  const int height = frame.bottom - frame.top + taller;
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadIconSized(HINSTANCE instance, int cx, int cy) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_PELMORA), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

}  // namespace

MainWindow::MainWindow(std::string host)
    : instance_(GetModuleHandleW(nullptr)), host_(std::move(host)) {
  HINSTANCE instance = instance_;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &MainWindow::WindowProc;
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
  GrowToTheLayoutsClientArea(window_);
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) {
    destroyedByOwner_ = true;
    DestroyWindow(window_);
  }
}

void MainWindow::Show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOWDEFAULT);
  UpdateWindow(window_);
}

HWND MainWindow::ControlHandle(Control control) const {
  return window_ == nullptr ? nullptr : controls_[Index(control)];
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (self == nullptr || self->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      RebuildBackdrop();
      OnWindowCreated(*this);
      SetFonts();
      return 0;
    case WM_SIZE:
      RebuildBackdrop();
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
        OnQueryClicked(*this, host_);
        return 0;
      }
      // The dialog manager's answer to Enter outside the name box (which takes its Enter
      // itself): on the focused button it is a click, as in any dialog; elsewhere nothing.
      if (LOWORD(wParam) == IDOK && lParam == 0 && GetFocus() == controls_[Index(Control::按钮1)]) {
        OnQueryClicked(*this, host_);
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

void MainWindow::CreateControls() {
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

  SetWindowSubclass(controls_[Index(Control::编辑框1)], &MainWindow::NameBoxProc,
                    kNameBoxSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK MainWindow::NameBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR self) {
  return reinterpret_cast<MainWindow*>(self)->HandleNameBoxMessage(box, message, wParam, lParam);
}

LRESULT MainWindow::HandleNameBoxMessage(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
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
      OnNameBoxKeyDown(*this, wParam == VK_RETURN ? NameBoxKey::kEnter : NameBoxKey::kOther, host_);
      break;
    case WM_LBUTTONDOWN:
      OnNameBoxLeftMouseDown(*this);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, &MainWindow::NameBoxProc, kNameBoxSubclassId);
      break;
  }
  // The handlers suppress nothing: the box still sees the key or the click, unless a query
  // started by it ended with the window closed.
  if (!IsWindow(box)) return 0;
  return DefSubclassProc(box, message, wParam, lParam);
}

void MainWindow::SetFonts() {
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
