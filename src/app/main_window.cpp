#include "app/main_window.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "app/background_picture.h"
#include "app/font_fallback.h"
#include "app/query_command.h"
#include "app/report.h"
#include "app/res/resource_ids.h"
#include "encoding/codepage.h"
#include "servers/server_list.h"

namespace pelmora {

namespace {

constexpr wchar_t kClassName[] = L"PelmoraMainWindow";
constexpr int kWidth = 367;
constexpr int kHeight = 280;
// A fixed frame with a caption bar, the system menu and the close button; no sizing border and
// no minimize or maximize button. No WS_CLIPCHILDREN: the group box does not paint its inside,
// so the window must paint the picture under it.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr int kServerBoxDropHeight = 160;
constexpr UINT_PTR kNameBoxSubclassId = 1;

// Text colours over the dark picture.
constexpr COLORREF kCaptionColour = RGB(236, 200, 112);
constexpr COLORREF kLabelColour = RGB(250, 236, 196);

struct ControlLayout {
  Control control;
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  DWORD exStyle;
  int left, top, width, height;  // in the main window's client area
};

// 标签1 sits at (12, 54) inside the group box; as a sibling of the group box (a group box does not
// pass on its children's messages) it is placed at the group box's corner plus that offset.
constexpr int kGroupLeft = 3;
constexpr int kGroupTop = 85;

// Tab and Shift+Tab move between the controls with WS_TABSTOP in this order, the order of the
// table; each control is a group of its own, so the arrow keys never move the focus.
const ControlLayout kLayout[] = {
    {Control::分组框1, L"BUTTON", L"查询的名字：", BS_GROUPBOX | WS_CLIPSIBLINGS | WS_GROUP, 0,
     kGroupLeft, kGroupTop, 352, 156},
    {Control::标签1, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, kGroupLeft + 12,
     kGroupTop + 54, 328, 86},
    {Control::选择框1, L"BUTTON", L"只查战斗力", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, 224,
     82, 120, 16},
    {Control::编辑框1, L"EDIT", L"Quillfen", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
     WS_EX_CLIENTEDGE, 10, 105, 147, 20},
    {Control::组合框1, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0,
     166, 105, 100, kServerBoxDropHeight},
    {Control::按钮1, L"BUTTON", L"查询", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 278, 105, 64,
     20},
};

constexpr std::size_t Index(Control control) {
  return static_cast<std::size_t>(control);
}
constexpr int ControlId(Control control) {
  return 100 + static_cast<int>(control);
}

const wchar_t* Wide(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

LOGFONTW FontRequest(LONG height, LONG weight, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                     BYTE quality, BYTE pitchAndFamily, std::wstring_view face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = charSet;
  font.lfOutPrecision = outPrecision;
  font.lfClipPrecision = clipPrecision;
  font.lfQuality = quality;
  font.lfPitchAndFamily = pitchAndFamily;
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return font;
}

// The label's font, field by field: 黑体, 16 pixels, normal weight, GB2312, stroke precision.
LOGFONTW LabelFontRequest() {
  return FontRequest(-16, 400, 134, 3, 2, 1, 2, L"黑体");
}

// Every other control: a GB2312 UI face.
LOGFONTW ControlFontRequest() {
  return FontRequest(-12, FW_NORMAL, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei");
}

std::wstring WideOf(std::string_view gbk) {
  const std::u16string text = GbkToUtf16(gbk);
  return std::wstring(text.begin(), text.end());
}

// Every printable ASCII character: what a name typed on any keyboard layout holds at least, and
// the digits and signs of every number.
std::string PrintableAscii() {
  std::string all;
  for (char c = ' '; c <= '~'; ++c) all += c;
  return all;
}

// The faces to try for the label when the face the system gives for 黑体 lacks a glyph or draws
// the report too tall, before any other installed GB2312 face: 黑体 by its Latin name too, then
// SimSun (宋体) and NSimSun, which a Windows without the supplemental Chinese fonts still has and
// whose 16-px lines are as short as 黑体's.
constexpr std::wstring_view kLabelFallbackFaces[] = {L"黑体", L"SimHei", L"宋体", L"SimSun",
                                                     L"NSimSun"};

// What the label may show: every report layout and outcome around a name of ASCII characters.
std::wstring LabelTexts() {
  std::string shown = PrintableAscii();
  PlayerRecord record;
  for (LookupOutcome outcome :
       {LookupOutcome::kFound, LookupOutcome::kNotFound, LookupOutcome::kNoResponse}) {
    record.outcome = outcome;
    for (ReportLayout layout : {ReportLayout::kFull, ReportLayout::kPowerOnly}) {
      shown += BuildReport("", record, layout);
    }
  }
  return WideOf(shown);
}

// The full reports with the widest numbers a field can hold, largest and smallest: the label
// must show all their lines.
std::vector<std::wstring> LongestFullReports() {
  const struct {
    int value;
    const char* power;  // three times the value
  } extremes[] = {{INT_MAX, "6442450941"}, {INT_MIN, "-6442450944"}};
  std::vector<std::wstring> reports;
  for (const auto& [value, power] : extremes) {
    PlayerRecord record;
    record.outcome = LookupOutcome::kFound;
    record.likes = value;
    record.scoreParts = {value, value, value};
    record.power = power;
    record.ranks = {value, value};
    reports.push_back(WideOf(BuildReport("Quillfen", record, ReportLayout::kFull)));
  }
  return reports;
}

// The text of a window or control, as it holds it.
std::u16string WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

HICON LoadIconSized(HINSTANCE instance, int cx, int cy) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_PELMORA), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, std::string host)
    : instance_(instance), host_(std::move(host)) {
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
  bigIcon_ = Icon(LoadIconSized(instance, 48, 48));
  smallIcon_ =
      Icon(LoadIconSized(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));

  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // WM_NCCREATE records the window; WM_CREATE makes the controls, fills the server box and
  // picks the fonts.
  CreateWindowExW(0, kClassName, L"Pelmora V1.1", kWindowStyle, left, top, kWidth, kHeight, nullptr,
                  nullptr, instance, this);
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) {
    destroyedByOwner_ = true;
    DestroyWindow(window_);
  }
}

void MainWindow::Show(int showCommand) {
  if (window_ == nullptr) return;
  ShowWindow(window_, showCommand);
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
      OnWindowCreated();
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
      // The name box stays white whatever the system colours say.
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
      SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_SETFOCUS:
      SetFocus(controls_[Index(Control::编辑框1)]);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == ControlId(Control::按钮1) && HIWORD(wParam) == BN_CLICKED) {
        OnQueryClicked();
        return 0;
      }
      // The dialog manager's answer to Enter outside the name box (which takes its Enter
      // itself): on the focused button it is a click, as in any dialog; elsewhere nothing.
      if (LOWORD(wParam) == IDOK && lParam == 0 && GetFocus() == controls_[Index(Control::按钮1)]) {
        OnQueryClicked();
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
  for (const ControlLayout& c : kLayout) {
    HWND control = CreateWindowExW(
        c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, c.left, c.top, c.width,
        c.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(c.control))),
        instance_, nullptr);
    controls_[Index(c.control)] = control;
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
      OnNameBoxKeyDown(wParam);
      break;
    case WM_LBUTTONDOWN:
      OnNameBoxLeftMouseDown();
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
  std::wstring controlTexts = WideOf(PrintableAscii());  // what can be typed into the name box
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
  // The label's font must also draw the longest report within the label.
  RECT label{};
  GetClientRect(controls_[Index(Control::标签1)], &label);
  const std::wstring labelTexts = LabelTexts();
  const std::vector<std::wstring> longest = LongestFullReports();
  labelFont_ = CreateFontFor(LabelFontRequest(), {labelTexts, longest, label.right, label.bottom},
                             kLabelFallbackFaces);
  uiFont_ = CreateFontFor(ControlFontRequest(), controlTexts);
  for (const ControlLayout& c : kLayout) {
    HFONT font = c.control == Control::标签1 ? labelFont_.Get() : uiFont_.Get();
    SendMessageW(controls_[Index(c.control)], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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

void MainWindow::OnWindowCreated() {
  LoadServerList(*this);
}

void MainWindow::OnNameBoxKeyDown(WPARAM keyCode) {
  if (keyCode == VK_RETURN) OnQueryClicked();
}

void MainWindow::OnNameBoxLeftMouseDown() {
  SetControlText(Control::编辑框1, Text());
}

void MainWindow::OnQueryClicked() {
  pelmora::OnQueryClicked(*this, host_);
}

void MainWindow::RebuildBackdrop() {
  backdropBrush_.Reset();
  backdrop_.Reset();
  RECT client;
  if (!picture_ || window_ == nullptr || !GetClientRect(window_, &client)) return;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;

  BITMAP source;
  GetObjectW(picture_.Get(), sizeof(source), &source);
  const WindowDC screen(window_);
  const MemoryDC from(CreateCompatibleDC(screen.Get()));
  const MemoryDC to(CreateCompatibleDC(screen.Get()));
  Bitmap stretched(CreateCompatibleBitmap(screen.Get(), width, height));
  if (stretched && from && to) {
    {
      const SelectedObject pictureIn(from.Get(), picture_.Get());
      const SelectedObject stretchedIn(to.Get(), stretched.Get());
      SetStretchBltMode(to.Get(), HALFTONE);
      SetBrushOrgEx(to.Get(), 0, 0, nullptr);
      StretchBlt(to.Get(), 0, 0, width, height, from.Get(), 0, 0, source.bmWidth, source.bmHeight,
                 SRCCOPY);
    }
    backdropBrush_ = Brush(CreatePatternBrush(stretched.Get()));
    backdrop_ = std::move(stretched);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::PaintBackground(HDC dc) {
  RECT client;
  GetClientRect(window_, &client);
  const MemoryDC from(CreateCompatibleDC(dc));
  if (!from) return;
  const SelectedObject backdropIn(from.Get(), backdrop_.Get());
  BitBlt(dc, 0, 0, client.right, client.bottom, from.Get(), 0, 0, SRCCOPY);
}

LRESULT MainWindow::ColourStatic(HDC dc, HWND control) {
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
  SetTextColor(dc, control == controls_[Index(Control::标签1)] ? kLabelColour : kCaptionColour);
  return reinterpret_cast<LRESULT>(backdropBrush_.Get());
}

// --- Controls -------------------------------------------------------------------------------

Text MainWindow::GetControlText(Control control) {
  HWND handle = ControlHandle(control);
  if (handle == nullptr) return {};
  return Utf16ToGbk(WindowTextOf(handle));
}

void MainWindow::SetControlText(Control control, std::string_view text) {
  HWND handle = ControlHandle(control);
  if (handle == nullptr) return;
  SetWindowTextW(handle, Wide(GbkToUtf16(text)));
}

int MainWindow::GetSelectedIndex(Control box) {
  HWND handle = ControlHandle(box);
  if (handle == nullptr) return -1;
  const LRESULT selected = SendMessageW(handle, CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void MainWindow::SetSelectedIndex(Control box, int index) {
  HWND handle = ControlHandle(box);
  if (handle == nullptr) return;
  const LRESULT count = SendMessageW(handle, CB_GETCOUNT, 0, 0);
  if (count == CB_ERR || count <= 0) {
    SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  if (index >= count) index = static_cast<int>(count) - 1;
  if (index < -1) index = -1;
  SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainWindow::AddItem(Control box, std::string_view text) {
  HWND handle = ControlHandle(box);
  if (handle == nullptr) return;
  const std::u16string item = GbkToUtf16(text);
  SendMessageW(handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
}

int MainWindow::IsChecked(Control box) {
  HWND handle = ControlHandle(box);
  if (handle == nullptr) return 0;
  return SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void MainWindow::ShowMessage(std::string_view text) {
  // A closing program shows nothing more.
  if (window_ == nullptr) return;
  const std::u16string message = GbkToUtf16(text);
  MessageBoxW(nullptr, Wide(message), L"信息：", MB_OK | MB_TASKMODAL);
}

bool MainWindow::ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the message loop, which ends the program once the query returns.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    Dispatch(msg);
  }
  return IsOpen();
}

void MainWindow::Dispatch(MSG& msg) {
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
    window.Dispatch(msg);
  }
  return got == 0 ? static_cast<int>(msg.wParam) : 1;
}

}  // namespace pelmora
