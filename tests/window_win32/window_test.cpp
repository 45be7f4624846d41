// Opens the real main window and drives it as a user does, with window messages sent to its
// controls: clicks, keys, mouse presses, and a close while a page is being read. Queries go to
// the local profile service that CTest starts.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "expected_reports.h"
#include "font_checks.h"
#include "local_service.h"
#include "net/fetch.h"
#include "query/report.h"
#include "win/com.h"
#include "win/handles.h"
#include "window/font_fallback_win32.h"
#include "window/main_window_win32.h"
#include "window_scenarios.h"

namespace pelmora {
namespace {

std::string WindowTextUtf8(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// Handles every waiting message; a quit message is taken out of the queue. True if one was there.
bool DrainMessages() {
  bool quit = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return quit;
}

// Runs actions from inside the thread's message dispatching: an action posted now runs at the
// next dispatch, which during a query is the fetch's pump between two reads of the page.
class DuringPump {
 public:
  DuringPump() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PelmoraTestDuringPump";
    RegisterClassW(&wc);  // fails harmlessly when an earlier test registered it
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  DuringPump(const DuringPump&) = delete;
  DuringPump& operator=(const DuringPump&) = delete;
  ~DuringPump() { DestroyWindow(window_); }

  void Post(std::function<void()> action) {
    actions_.push_back(std::move(action));
    PostMessageW(window_, WM_APP, 0, 0);
  }
  int ran() const { return ran_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<DuringPump*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_APP && self != nullptr && !self->actions_.empty()) {
      std::function<void()> action = std::move(self->actions_.front());
      self->actions_.pop_front();
      ++self->ran_;
      action();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  std::deque<std::function<void()>> actions_;
  int ran_ = 0;
};

// The window under test, driven with window messages: the Win32 side of the shared scenarios.
class MainWindowTest : public ::testing::Test, public WindowDriver {
 protected:
  void SetUp() override { Open(LocalServiceHost()); }
  void TearDown() override {
    window_.reset();
    DrainMessages();
  }

  void Open(const std::string& host) override {
    window_.reset();
    window_ = std::make_unique<MainWindow>(host);
    ASSERT_TRUE(window_->IsOpen());
    window_->Show();
    DrainMessages();
  }
  bool IsOpen() override { return window_ != nullptr && window_->IsOpen(); }
  Controls& Operations() override { return *window_; }
  void PressNameBox() override { PressMouse(WM_LBUTTONDOWN); }
  void PressEnter() override { PressKey(VK_RETURN); }
  std::string Label() override { return TextOf(Control::标签1); }
  void Close() override { SendMessageW(window_->native().Handle(), WM_CLOSE, 0, 0); }
  void During(std::function<void()> action) override { during_.Post(std::move(action)); }
  int DuringRan() override { return during_.ran(); }
  // Dispatches the thread's messages until done() holds; a quit message stays in the queue.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MSG msg;
      bool quit = false;
      while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          PostQuitMessage(static_cast<int>(msg.wParam));
          quit = true;
        } else {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
      Sleep(quit ? 20 : 1);
    }
    return true;
  }

  HWND Of(Control control) const { return window_->native().ControlHandle(control); }
  std::string TextOf(Control control) const { return WindowTextUtf8(Of(control)); }
  void Click(Control control) override { SendMessageW(Of(control), BM_CLICK, 0, 0); }
  void PressKey(WPARAM key) { SendMessageW(Of(Control::编辑框1), WM_KEYDOWN, key, 1); }
  // A press and its release; a right release would open the box's context menu, so a right
  // press is sent alone.
  void PressMouse(UINT down) {
    SendMessageW(Of(Control::编辑框1), down, 0, MAKELPARAM(5, 5));
    if (down == WM_LBUTTONDOWN)
      SendMessageW(Of(Control::编辑框1), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  void SetName(std::string_view utf8) override {
    SetWindowTextW(Of(Control::编辑框1), Wide(utf8).c_str());
  }

  DuringPump during_;
  std::unique_ptr<MainWindow> window_;
};

// --- The window as it opens -------------------------------------------------------------------

RECT ClientRectOf(HWND control, HWND parent) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(MainWindowTest, FrameIsFixedCentredAndCaptioned) {
  HWND main = window_->native().Handle();
  RECT frame;
  GetWindowRect(main, &frame);
  EXPECT_EQ(frame.right - frame.left, 367);
  EXPECT_EQ(frame.bottom - frame.top, 280);
  EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 367) / 2);
  EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 280) / 2);
  EXPECT_EQ(WindowTextUtf8(main), "Pelmora V1.1");

  const LONG style = GetWindowLongW(main, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the frame must not be sizeable";
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
}

// The window raises WinINet's per-server connection limit as it opens, as the CLI does before its
// lookups, so that sends given up at the deadline and still held by a slow server do not queue
// the later lookups. Set back to WinINet's own default first, so that what the window opened for
// the test raised does not count.
TEST_F(MainWindowTest, RaisesWinInetsConnectionLimit) {
  const DWORD options[] = {INTERNET_OPTION_MAX_CONNS_PER_SERVER,
                           INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER};
  for (const DWORD option : options) {
    DWORD two = 2;
    ASSERT_TRUE(InternetSetOptionA(nullptr, option, &two, sizeof two));
  }
  Open(LocalServiceHost());
  for (const DWORD option : options) {
    DWORD limit = 0;
    DWORD size = sizeof limit;
    ASSERT_TRUE(InternetQueryOptionA(nullptr, option, &limit, &size));
    EXPECT_EQ(limit, static_cast<DWORD>(kConnectionsPerServer)) << option;
  }
}

// Whatever the theme makes of the caption and the borders, the client area is the layout's and
// holds every control whole, and the frame stays centred. CTest runs this again in a prefix whose
// caption is taller than the described outer size allows (run_window_tests.sh --tall-caption).
TEST_F(MainWindowTest, ClientAreaIsTheLayoutsOnAnyTheme) {
  HWND main = window_->native().Handle();
  RECT client;
  GetClientRect(main, &client);
  // At least the layout's client area: Wine's own caption is lower than the described one, and
  // the window never shrinks to take that back.
  EXPECT_GE(client.right, 361);
  EXPECT_GE(client.bottom, 251);
  for (const ControlRow& row : kWindowLayout) {
    const RECT r = ClientRectOf(Of(row.control), main);
    EXPECT_GE(r.left, 0) << row.id;
    EXPECT_GE(r.top, 0) << row.id;
    EXPECT_LE(r.right, client.right) << row.id;
    EXPECT_LE(r.bottom, client.bottom) << row.id;
  }
  RECT frame;
  GetWindowRect(main, &frame);
  EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
  EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
  if (std::getenv("PELMORA_TALL_CAPTION") != nullptr) {
    // The prefix is set up as it says: its caption leaves less than the layout's client area
    // within the described outer size, so the window has grown, by what was missing.
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 23 + 10) << "the caption is not taller";
    EXPECT_GT(frame.bottom - frame.top, 280);
    EXPECT_EQ(client.bottom, 251);
  } else {
    EXPECT_EQ(frame.right - frame.left, 367);
    EXPECT_EQ(frame.bottom - frame.top, 280);
  }
}

// Makes the caption 20 px taller while it lives, as a user does who picks a larger caption font
// (or a theme with one) while the window is open, and sets it back when it goes. The change lives
// in the session alone, not in the prefix's registry. The windows are told as Control Panel tells
// them: WM_SETTINGCHANGE to every top-level window; or, for a new theme, WM_THEMECHANGED.
class TallerCaption {
 public:
  enum class Told { kSettingChange, kThemeChanged };
  TallerCaption(Told told, HWND window) {
    before_.cbSize = sizeof before_;
    changed_ = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof before_, &before_, 0);
    NONCLIENTMETRICSW taller = before_;
    taller.iCaptionHeight += 20;
    taller.lfCaptionFont.lfHeight = -24;
    changed_ =
        changed_ && SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof taller, &taller, 0);
    if (told == Told::kSettingChange) {
      Broadcast();
    } else {
      SendMessageW(window, WM_THEMECHANGED, 0, 0);
    }
  }
  ~TallerCaption() {
    if (!changed_) return;
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof before_, &before_, 0);
    Broadcast();
  }
  TallerCaption(const TallerCaption&) = delete;
  TallerCaption& operator=(const TallerCaption&) = delete;
  bool Changed() const { return changed_; }

 private:
  // SystemParametersInfo broadcasts only a change it also writes to the user's profile.
  static void Broadcast() {
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS,
                        reinterpret_cast<LPARAM>(L"WindowMetrics"), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
  }

  NONCLIENTMETRICSW before_{};
  bool changed_ = false;
};

// The caption grows while the window is open: the window grows again to the layout's client area
// with every control in it, where it stands; when the caption is set back the window keeps its
// size (it never shrinks). Both messages that tell a window so count: WM_SETTINGCHANGE, which
// every top-level window gets for a new caption size, and WM_THEMECHANGED, for a new theme.
TEST_F(MainWindowTest, ClientAreaStaysTheLayoutsWhenTheCaptionGrowsWhileOpen) {
  for (const auto told :
       {TallerCaption::Told::kSettingChange, TallerCaption::Told::kThemeChanged}) {
    SCOPED_TRACE(told == TallerCaption::Told::kSettingChange ? "WM_SETTINGCHANGE"
                                                             : "WM_THEMECHANGED");
    Open(LocalServiceHost());
    HWND main = window_->native().Handle();
    RECT before;
    GetWindowRect(main, &before);
    RECT grown;
    {
      const TallerCaption taller(told, main);
      ASSERT_TRUE(taller.Changed());
      DrainMessages();
      RECT client;
      GetClientRect(main, &client);
      EXPECT_GE(client.right, 361);
      EXPECT_EQ(client.bottom, 251) << "the taller caption leaves less, so the window grew";
      for (const ControlRow& row : kWindowLayout) {
        const RECT r = ClientRectOf(Of(row.control), main);
        EXPECT_LE(r.right, client.right) << row.id;
        EXPECT_LE(r.bottom, client.bottom) << row.id;
      }
      GetWindowRect(main, &grown);
      EXPECT_EQ(grown.left, before.left) << "it grows where it stands";
      EXPECT_EQ(grown.top, before.top);
      EXPECT_GT(grown.bottom, before.bottom);
    }
    DrainMessages();
    RECT after;
    GetWindowRect(main, &after);
    EXPECT_EQ(after.right - after.left, grown.right - grown.left) << "it never shrinks";
    EXPECT_EQ(after.bottom - after.top, grown.bottom - grown.top) << "it never shrinks";
  }
}

TEST_F(MainWindowTest, IconIs48By48WithFullColour) {
  HICON icon =
      reinterpret_cast<HICON>(SendMessageW(window_->native().Handle(), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof(colour), &colour);
  EXPECT_EQ(colour.bmWidth, 48);
  EXPECT_EQ(colour.bmHeight, 48);
  EXPECT_EQ(colour.bmBitsPixel, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// A 32-bit top-down bitmap to paint into, and its pixels (0x00RRGGBB), row by row.
struct Canvas {
  Bitmap bitmap;
  const std::uint32_t* pixels = nullptr;
};

Canvas NewCanvas(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  Canvas canvas;
  canvas.bitmap = Bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  canvas.pixels = static_cast<const std::uint32_t*>(bits);
  return canvas;
}

TEST_F(MainWindowTest, BackgroundPictureFillsTheClientArea) {
  HWND main = window_->native().Handle();
  RECT client;
  GetClientRect(main, &client);
  const Canvas canvas = NewCanvas(client.right, client.bottom);
  ASSERT_TRUE(canvas.bitmap);
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  const SelectedObject selected(dc.get(), canvas.bitmap.get());

  EXPECT_NE(SendMessageW(main, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 0);
  GdiFlush();
  const std::uint32_t* pixels = canvas.pixels;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t faceBgr = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  std::uint32_t first = pixels[0] & 0xFFFFFF;
  bool varied = false;
  // A grid over the whole client area, its far edges included: all picture, none left bare.
  for (int gy = 0; gy <= 4; ++gy) {
    for (int gx = 0; gx <= 4; ++gx) {
      const int x = (client.right - 1) * gx / 4;
      const int y = (client.bottom - 1) * gy / 4;
      const std::uint32_t p = pixels[y * client.right + x] & 0xFFFFFF;
      EXPECT_NE(p, 0u) << "nothing drawn at " << x << "," << y;
      EXPECT_NE(p, faceBgr) << "bare background at " << x << "," << y;
      varied = varied || p != first;
    }
  }
  EXPECT_TRUE(varied) << "a picture, not one colour";
}

// The Win32 side of each control: its class and the style bits that make its kind.
struct ControlClassCase {
  Control control;
  const wchar_t* className;
  DWORD typeMask, type;       // the kind of control
  DWORD required, forbidden;  // further style bits
};

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
  const ControlClassCase classes[] = {
      {Control::分组框1, L"Button", BS_TYPEMASK, BS_GROUPBOX, 0, 0},
      {Control::标签1, L"Static", SS_TYPEMASK, SS_LEFT, SS_NOPREFIX, 0},
      {Control::选择框1, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX, 0, 0},
      {Control::编辑框1, L"Edit", ES_CENTER | ES_RIGHT, ES_LEFT, ES_AUTOHSCROLL,
       ES_MULTILINE | ES_READONLY | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE | ES_NUMBER},
      {Control::组合框1, L"ComboBox", 0x3, CBS_DROPDOWNLIST, 0, CBS_SORT},
      {Control::按钮1, L"Button", BS_TYPEMASK, BS_PUSHBUTTON, 0, 0},
  };
  ASSERT_EQ(std::size(classes), std::size(kControlsAtStart));
  HWND main = window_->native().Handle();
  for (std::size_t i = 0; i < std::size(classes); ++i) {
    const ControlClassCase& c = classes[i];
    const ControlAtStart& start = kControlsAtStart[i];
    ASSERT_EQ(start.control, c.control);
    HWND control = Of(c.control);
    SCOPED_TRACE(WindowTextUtf8(control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), main);
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    EXPECT_EQ(lstrcmpiW(className, c.className), 0);
    const RECT r = ClientRectOf(control, main);
    EXPECT_EQ(r.left, start.place.left);
    EXPECT_EQ(r.top, start.place.top);
    EXPECT_EQ(r.right - r.left, start.place.width);
    // The closed server box is as tall as its font makes it (Wine ignores a set field height).
    if (c.control != Control::组合框1) {
      EXPECT_EQ(r.bottom - r.top, start.place.height);
    }
    EXPECT_EQ(WindowTextUtf8(control), start.text);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    EXPECT_EQ(style & c.typeMask, c.type);
    EXPECT_EQ(style & c.required, c.required);
    EXPECT_EQ(style & c.forbidden, 0u);
    EXPECT_TRUE(style & WS_VISIBLE);
  }

  const RECT group = ClientRectOf(Of(Control::分组框1), main);
  const RECT label = ClientRectOf(Of(Control::标签1), main);
  EXPECT_EQ(label.left - group.left, 12);
  EXPECT_EQ(label.top - group.top, 54);
}

TEST_F(MainWindowTest, LabelFontAndChineseFonts) {
  LOGFONTW font{};
  HFONT labelFont = reinterpret_cast<HFONT>(SendMessageW(Of(Control::标签1), WM_GETFONT, 0, 0));
  ASSERT_NE(labelFont, nullptr);
  GetObjectW(labelFont, sizeof(font), &font);
  // Kept, as the test prefix maps 黑体 to a face that draws every report (scripts/wine-fonts.sh).
  EXPECT_STREQ(font.lfFaceName, L"黑体");
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfEscapement, 0);
  EXPECT_EQ(font.lfOrientation, 0);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(font.lfUnderline, 0);
  EXPECT_EQ(font.lfStrikeOut, 0);
  EXPECT_EQ(font.lfCharSet, 134);
  EXPECT_EQ(font.lfOutPrecision, 3);
  EXPECT_EQ(font.lfClipPrecision, 2);
  EXPECT_EQ(font.lfQuality, 1);
  EXPECT_EQ(font.lfPitchAndFamily, 2);

  for (Control c :
       {Control::分组框1, Control::选择框1, Control::编辑框1, Control::组合框1, Control::按钮1}) {
    HFONT f = reinterpret_cast<HFONT>(SendMessageW(Of(c), WM_GETFONT, 0, 0));
    ASSERT_NE(f, nullptr);
    LOGFONTW lf{};
    GetObjectW(f, sizeof(lf), &lf);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET) << WindowTextUtf8(Of(c));
  }
}

TEST_F(MainWindowTest, NameBoxIsWhite) {
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageW(window_->native().Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                   reinterpret_cast<LPARAM>(Of(Control::编辑框1))));
  LOGBRUSH lb{};
  ASSERT_NE(GetObjectW(brush, sizeof(lb), &lb), 0);
  EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc.get()), RGB(255, 255, 255));
}

TEST_F(MainWindowTest, StartsWithQuillfenAndTheFirstServer) {
  scenarios::StartsWithQuillfenAndTheFirstServer(*this);
  HWND servers = Of(Control::组合框1);
  EXPECT_EQ(SendMessageW(servers, CB_GETCOUNT, 0, 0), 24);
  EXPECT_EQ(SendMessageW(servers, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(TextOf(Control::组合框1), "艾欧尼亚");
}

// --- What the window draws ----------------------------------------------------------------------
// A text read back through a message says nothing of whether it can be read on the screen: these
// look at the fonts the controls draw with.

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// A found player with each number of the report its own, to tell them apart.
PlayerRecord FoundRecord(int likes, int base, int rate, int wins, const char* power, int solo,
                         int duo) {
  PlayerRecord record;
  record.outcome = LookupOutcome::kFound;
  record.likes = likes;
  record.scoreParts = {base, rate, wins};
  record.power = power;
  record.ranks = {solo, duo};
  return record;
}

TEST_F(MainWindowTest, LabelFontDrawsEveryReport) {
  HFONT font = FontOf(Of(Control::标签1));
  ASSERT_NE(font, nullptr);
  const PlayerRecord found = FoundRecord(321, 1234, -56, 78, "1256", 15, 27);
  const struct {
    const char* what;
    Text report;
  } cases[] = {
      {"full", BuildReport("Quillfen", found, ReportLayout::kFull)},
      {"power only", BuildReport("Quillfen", found, ReportLayout::kPowerOnly)},
      {"no response",
       BuildReport("Quillfen", FailedRecord(LookupOutcome::kNoResponse), ReportLayout::kFull)},
      {"not found",
       BuildReport("Quillfen", FailedRecord(LookupOutcome::kNotFound), ReportLayout::kFull)},
      {"incomplete page",
       BuildReport("Quillfen", FailedRecord(LookupOutcome::kIncomplete), ReportLayout::kFull)},
      {"any typed name", BuildReport(PrintableAscii(), found, ReportLayout::kPowerOnly)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MissingGlyphs(font, WideOf(c.report)), "")
        << c.what << ": no glyph in " << FaceOf(font);
  }
  for (const NamedReport& c : ReportsBeyondThePlayers()) {
    EXPECT_EQ(MissingGlyphs(font, WideOf(c.report)), "")
        << c.what << ": no glyph in " << FaceOf(font);
  }
}

TEST_F(MainWindowTest, ControlFontsDrawTheirTexts) {
  for (Control c : {Control::分组框1, Control::选择框1, Control::编辑框1, Control::按钮1}) {
    HWND control = Of(c);
    HFONT font = FontOf(control);
    std::wstring text = Wide(WindowTextUtf8(control));
    if (c == Control::编辑框1) text += Wide(PrintableAscii());
    EXPECT_EQ(MissingGlyphs(font, text), "")
        << WindowTextUtf8(control) << ": no glyph in " << FaceOf(font);
  }
  HWND servers = Of(Control::组合框1);
  HFONT font = FontOf(servers);
  const LRESULT count = SendMessageW(servers, CB_GETCOUNT, 0, 0);
  ASSERT_GT(count, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t item[64] = {};
    ASSERT_LT(SendMessageW(servers, CB_GETLBTEXTLEN, i, 0), 64);
    SendMessageW(servers, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(MissingGlyphs(font, item), "")
        << "server item " << i << ": no glyph in " << FaceOf(font);
  }
}

// The message box draws its text in the system's message font and its caption in the caption
// font; the window leaves both as the system has them.
TEST_F(MainWindowTest, SystemFontsDrawTheEmptyNameMessage) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  const struct {
    const char* what;
    const LOGFONTW& font;
    const char* text;
  } cases[] = {
      {"message font", metrics.lfMessageFont, "查询的名字不能为空!"},
      {"caption font", metrics.lfCaptionFont, "信息："},
  };
  for (const auto& c : cases) {
    Font font(CreateFontIndirectW(&c.font));
    EXPECT_EQ(MissingGlyphs(font.get(), Wide(c.text)), "")
        << c.what << ": no glyph in " << FaceOf(font.get());
  }
}

// The full report takes five lines (the score line wraps); with the longest numbers a 32-bit
// field can hold they must still all show in the label.
TEST_F(MainWindowTest, FullReportFitsTheLabel) {
  HWND label = Of(Control::标签1);
  RECT client;
  GetClientRect(label, &client);
  const struct {
    const char* what;
    PlayerRecord record;
  } cases[] = {
      {"the service's player", FoundRecord(321, 1234, 56, 78, "1368", 15, 27)},
      {"largest numbers", LargestRecord()},
      {"smallest numbers", SmallestRecord()},
  };
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  const SelectedObject selected(dc.get(), FontOf(label));
  for (const auto& c : cases) {
    const std::wstring report = WideOf(BuildReport("Quillfen", c.record, ReportLayout::kFull));
    RECT needed{0, 0, client.right, 0};
    DrawTextW(dc.get(), report.c_str(), static_cast<int>(report.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    EXPECT_LE(needed.bottom, client.bottom)
        << c.what << ": " << needed.bottom << " px of text in " << FaceOf(FontOf(label));
  }
}

// The pixels a control draws of itself, as it paints them.
std::vector<std::uint32_t> PaintedPixels(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  const Canvas canvas = NewCanvas(r.right, r.bottom);
  if (!canvas.bitmap) return {};
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  {
    const SelectedObject selected(dc.get(), canvas.bitmap.get());
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    GdiFlush();
  }
  return std::vector<std::uint32_t>(canvas.pixels, canvas.pixels + r.right * r.bottom);
}

// The check box's and the group box's captions are gold over the dark picture, also where the
// common controls are themed (the test prefix has Wine's theme on), which would draw them in the
// theme's dark text colour.
TEST_F(MainWindowTest, CaptionsDrawGold) {
  for (Control c : {Control::选择框1, Control::分组框1}) {
    const std::vector<std::uint32_t> pixels = PaintedPixels(Of(c));
    ASSERT_FALSE(pixels.empty());
    const auto gold = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t bgr) {
      const int red = (bgr >> 16) & 0xFF, green = (bgr >> 8) & 0xFF, blue = bgr & 0xFF;
      return red > 170 && green > 130 && red - blue > 60;
    });
    EXPECT_GT(gold, 20) << TextOf(c) << ": no gold caption drawn";
  }
}

// The window's own choice of font, apart from what the test prefix maps: where the face the
// system hands back lacks glyphs, another installed face of the character set stands in.
TEST(FontFallbackTest, AFaceWithoutLatinLettersGivesWayToOneWithThem) {
  const std::wstring text = Wide("Quillfen0123(赞)");
  // A CJK face without Latin letters: what the font mapper hands back for a missing 黑体 on a
  // machine with fonts-droid-fallback, which scripts/setup.sh installs for this test.
  const LOGFONTW request = LabelLikeRequest(L"Droid Sans Fallback");
  Font requested(CreateFontIndirectW(&request));
  ASSERT_EQ(FaceOf(requested.get()), "Droid Sans Fallback") << "fonts-droid-fallback is missing";
  ASSERT_GT(CountMissingGlyphs(requested.get(), text), 0);

  Font chosen = CreateFontFor(request, text);
  EXPECT_EQ(CountMissingGlyphs(chosen.get(), text), 0) << FaceOf(chosen.get());
  LOGFONTW got{};
  ASSERT_NE(GetObjectW(chosen.get(), sizeof(got), &got), 0);
  EXPECT_STRNE(got.lfFaceName, request.lfFaceName);
  // Everything but the face as asked.
  lstrcpynW(got.lfFaceName, request.lfFaceName, LF_FACESIZE);
  EXPECT_EQ(std::memcmp(&got, &request, sizeof(got)), 0);
}

TEST(FontFallbackTest, AFaceThatDrawsEverythingIsKept) {
  for (const wchar_t* face : {L"黑体", L"AR PL UMing CN"}) {
    const LOGFONTW request = LabelLikeRequest(face);
    Font chosen = CreateFontFor(request, Wide("Quillfen0123(赞)"));
    LOGFONTW got{};
    ASSERT_NE(GetObjectW(chosen.get(), sizeof(got), &got), 0);
    EXPECT_EQ(std::memcmp(&got, &request, sizeof(got)), 0) << Utf8Of(face);
  }
}

TEST_F(MainWindowTest, ServerBoxFieldShowsAWholeItem) {
  HWND servers = Of(Control::组合框1);
  const LRESULT field = SendMessageW(servers, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  const LRESULT item = SendMessageW(servers, CB_GETITEMHEIGHT, 0, 0);
  EXPECT_GE(field, item) << "the selected server's name would be clipped";
}

// --- The control operations -----------------------------------------------------------------

TEST_F(MainWindowTest, SelectionIsClampedToTheItems) {
  scenarios::SelectionIsClampedToTheItems(*this);
  SendMessageW(Of(Control::组合框1), CB_RESETCONTENT, 0, 0);
  window_->SetSelectedIndex(Control::组合框1, 3);
  EXPECT_EQ(window_->GetSelectedIndex(Control::组合框1), -1) << "an empty box selects nothing";
}

TEST_F(MainWindowTest, TextsCrossInGbk) {
  scenarios::TextsCrossInGbkAndItemsGoLast(*this);
  // As the controls hold them: UTF-16, the added server the 25th item.
  EXPECT_EQ(TextOf(Control::编辑框1), "玩家 Ω&1");
  EXPECT_EQ(SendMessageW(Of(Control::组合框1), CB_GETCOUNT, 0, 0), 25);
  EXPECT_EQ(TextOf(Control::组合框1), "末尾");
}

// --- Input that starts nothing but edits ------------------------------------------------------

TEST_F(MainWindowTest, LeftPressEmptiesTheNameBoxRightPressDoesNot) {
  const struct {
    UINT press;
    const char* before;
    const char* after;
  } cases[] = {
      {WM_LBUTTONDOWN, "Quillfen", ""},
      {WM_LBUTTONDOWN, "输入的名字", ""},
      {WM_RBUTTONDOWN, "输入的名字", "输入的名字"},
  };
  for (const auto& c : cases) {
    SetName(c.before);
    PressMouse(c.press);
    EXPECT_EQ(TextOf(Control::编辑框1), c.after) << c.before;
  }
  EXPECT_EQ(TextOf(Control::标签1), "") << "no query started";
}

TEST_F(MainWindowTest, KeysOtherThanEnterStartNothing) {
  for (WPARAM key : {WPARAM{'A'}, WPARAM{VK_SPACE}, WPARAM{VK_ESCAPE}, WPARAM{VK_TAB},
                     WPARAM{VK_F5}, WPARAM{VK_SEPARATOR}}) {
    PressKey(key);
  }
  EXPECT_EQ(TextOf(Control::标签1), "");
  EXPECT_EQ(TextOf(Control::编辑框1), "Quillfen");
}

// --- The keyboard -----------------------------------------------------------------------------

// Sees what reaches the name box's own window procedure, below every subclass the window puts on
// it: while the spy lives, a CBT hook swaps in its procedure on each edit box the thread creates,
// before the box gets its first message. A hook takes no context, so the live spy is a static.
class EditProcedureSpy {
 public:
  EditProcedureSpy() {
    live_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId());
  }
  EditProcedureSpy(const EditProcedureSpy&) = delete;
  EditProcedureSpy& operator=(const EditProcedureSpy&) = delete;
  ~EditProcedureSpy() {
    UnhookWindowsHookEx(hook_);
    live_ = nullptr;
  }

  bool Saw(UINT message, WPARAM wParam) const {
    return std::find(seen_.begin(), seen_.end(), std::make_pair(message, wParam)) != seen_.end();
  }
  bool Spied() const { return spied_; }

 private:
  static constexpr wchar_t kOriginal[] = L"PelmoraTestEditProcedure";

  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && live_ != nullptr) {
      HWND window = reinterpret_cast<HWND>(wParam);
      wchar_t className[16] = {};
      GetClassNameW(window, className, 16);
      if (lstrcmpiW(className, L"Edit") == 0) {
        const LONG_PTR original =
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Spy));
        SetPropW(window, kOriginal, reinterpret_cast<HANDLE>(original));
        live_->spied_ = true;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static LRESULT CALLBACK Spy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginal));
    if (live_ != nullptr && (message == WM_CHAR || message == WM_KEYDOWN)) {
      live_->seen_.emplace_back(message, wParam);
    }
    if (message == WM_NCDESTROY) RemovePropW(window, kOriginal);
    return CallWindowProcW(original, window, message, wParam, lParam);
  }

  static inline EditProcedureSpy* live_ = nullptr;
  HHOOK hook_ = nullptr;
  bool spied_ = false;
  std::vector<std::pair<UINT, WPARAM>> seen_;
};

// Counts the texts written into a control: one per query that reaches its report.
class TextWrites {
 public:
  explicit TextWrites(HWND control) : control_(control) {
    SetWindowSubclass(control_, &Count, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  TextWrites(const TextWrites&) = delete;
  TextWrites& operator=(const TextWrites&) = delete;
  ~TextWrites() {
    if (IsWindow(control_)) RemoveWindowSubclass(control_, &Count, 1);
  }
  int count() const { return count_; }

 private:
  static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR self) {
    if (message == WM_SETTEXT) ++reinterpret_cast<TextWrites*>(self)->count_;
    return DefSubclassProc(window, message, wParam, lParam);
  }

  HWND control_;
  int count_ = 0;
};

// Holds Shift down in the thread's keyboard state, as the dialog manager reads it.
class ShiftHeld {
 public:
  ShiftHeld() { SetShift(0x80); }
  ShiftHeld(const ShiftHeld&) = delete;
  ShiftHeld& operator=(const ShiftHeld&) = delete;
  ~ShiftHeld() { SetShift(0); }

 private:
  static void SetShift(BYTE state) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = state;
    SetKeyboardState(keys);
  }
};

class KeyboardTest : public MainWindowTest {
 protected:
  // A key pressed and released on the focused control, as the system queues it, handled by the
  // window's own message dispatching.
  void Press(WPARAM key) {
    HWND focus = GetFocus();
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(focus, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageW(focus, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000);
    window_->ProcessPendingMessages();
  }
  void Focus(Control control) {
    SetForegroundWindow(window_->native().Handle());
    SetFocus(Of(control));
    ASSERT_EQ(GetFocus(), Of(control));
  }
};

TEST_F(KeyboardTest, TabAndShiftTabMoveThroughTheInputControlsInOrder) {
  Focus(Control::编辑框1);
  for (Control next : {Control::组合框1, Control::按钮1, Control::选择框1, Control::编辑框1}) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Of(next)) << "Tab to " << TextOf(next);
  }
  ShiftHeld shift;
  for (Control next : {Control::选择框1, Control::按钮1, Control::组合框1, Control::编辑框1}) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Of(next)) << "Shift+Tab to " << TextOf(next);
  }
  EXPECT_EQ(TextOf(Control::编辑框1), "Quillfen");
  EXPECT_FALSE(Ticked());
}

TEST_F(KeyboardTest, ArrowsLeaveTheFocusWhereItIs) {
  for (Control c : {Control::选择框1, Control::按钮1}) {
    Focus(c);
    for (WPARAM key : {WPARAM{VK_DOWN}, WPARAM{VK_RIGHT}, WPARAM{VK_UP}, WPARAM{VK_LEFT}}) {
      Press(key);
      EXPECT_EQ(GetFocus(), Of(c)) << TextOf(c) << ", key " << key;
    }
  }
}

using KeyboardQueryTest = NeedsLocalService<KeyboardTest>;

TEST_F(KeyboardQueryTest, EnterQueriesOnceFromTheNameBoxOrTheButtonOnly) {
  const struct {
    Control focus;
    int queries;
  } cases[] = {
      {Control::编辑框1, 1},
      {Control::按钮1, 1},  // as a dialog's focused button takes Enter
      {Control::选择框1, 0},
      {Control::组合框1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TextOf(c.focus));
    window_.reset();
    Open(LocalServiceHost());
    TextWrites reports(Of(Control::标签1));
    Focus(c.focus);
    Press(VK_RETURN);
    EXPECT_EQ(reports.count(), c.queries);
    EXPECT_EQ(TextOf(Control::标签1), c.queries == 0 ? "" : FullReport("Quillfen"));
    EXPECT_FALSE(Ticked());
  }
}

// A single-line edit answers a carriage return or a tab with the error beep: Enter has started the
// query by its key-down, and Tab belongs to the focus. Neither character may reach the box.
TEST_F(KeyboardQueryTest, NoLineBreakOrTabReachesTheNameBox) {
  window_.reset();
  EditProcedureSpy spy;
  Open(LocalServiceHost());
  ASSERT_TRUE(spy.Spied());
  HWND box = Of(Control::编辑框1);
  Focus(Control::编辑框1);
  Press(VK_RETURN);
  EXPECT_EQ(TextOf(Control::标签1), FullReport("Quillfen"));
  EXPECT_TRUE(spy.Saw(WM_KEYDOWN, VK_RETURN)) << "the key-down still reaches the box";

  // Also when the characters come without the dialog manager, as in a loop of the system's own.
  for (wchar_t c : {L'\r', L'\n', L'\t', L'x'}) SendMessageW(box, WM_CHAR, c, 1);
  EXPECT_FALSE(spy.Saw(WM_CHAR, L'\r'));
  EXPECT_FALSE(spy.Saw(WM_CHAR, L'\n'));
  EXPECT_FALSE(spy.Saw(WM_CHAR, L'\t'));
  EXPECT_TRUE(spy.Saw(WM_CHAR, L'x')) << "other characters are typed as ever";
}

// Watches from another thread for the message box, notes what it shows and closes it.
struct MessageBoxSeen {
  bool found = false;
  std::string caption, text;
  HWND owner = nullptr;
  bool mainEnabled = true;
  int buttons = 0;
};

MessageBoxSeen CloseMessageBoxWhenShown(HWND main) {
  MessageBoxSeen seen;
  for (int tries = 0; tries < 500 && !seen.found; ++tries) {
    HWND box = FindWindowW(L"#32770", L"信息：");
    if (box == nullptr || !IsWindowVisible(box)) {
      Sleep(20);
      continue;
    }
    seen.found = true;
    seen.caption = WindowTextUtf8(box);
    seen.text = WindowTextUtf8(GetDlgItem(box, 0xFFFF));
    seen.owner = GetWindow(box, GW_OWNER);
    seen.mainEnabled = IsWindowEnabled(main);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t className[16] = {};
      GetClassNameW(child, className, 16);
      if (lstrcmpiW(className, L"Button") == 0 && IsWindowVisible(child)) ++seen.buttons;
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return seen;
}

TEST_F(MainWindowTest, EmptyNameShowsTheTaskModalMessageAndSendsNothing) {
  SilentService service;
  window_.reset();
  Open(service.host());
  SetName("");

  MessageBoxSeen seen;
  std::thread watcher([&] { seen = CloseMessageBoxWhenShown(window_->native().Handle()); });
  Click(Control::按钮1);
  watcher.join();

  ASSERT_TRUE(seen.found) << "no message box";
  EXPECT_EQ(seen.caption, "信息：");
  EXPECT_EQ(seen.text, "查询的名字不能为空!");
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_FALSE(seen.mainEnabled) << "task-modal: the window is disabled while the box shows";
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_TRUE(IsWindowEnabled(window_->native().Handle()));
  EXPECT_EQ(TextOf(Control::标签1), "");
  EXPECT_FALSE(service.WasCalled()) << "no request for an empty name";
}

// --- Queries against the local profile service ----------------------------------------------

using QueryTest = NeedsLocalService<MainWindowTest>;

TEST_F(QueryTest, QueriesShowTheReportTheBoxAsks) {
  scenarios::QueriesShowTheReportTheBoxAsks(*this, LocalServiceHost());
}

TEST_F(QueryTest, ChangesDuringTheReadShapeTheReport) {
  scenarios::ChangesDuringTheReadShapeTheReport(*this, LocalServiceHost());
}

TEST_F(QueryTest, NestedQueryFinishesFirstAndTheFirstReportStays) {
  scenarios::NestedQueryFinishesFirstAndTheFirstReportStays(*this, LocalServiceHost());
}

TEST_F(QueryTest, ClosingDuringTheReadEndsTheQueryAndTheLoop) {
  scenarios::ClosingDuringTheReadEndsTheQueryPromptly(*this, LocalServiceHost());
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the message loop is told to end";
}

TEST_F(QueryTest, WindowAndCliGiveTheSameReports) {
  scenarios::WindowAndCliGiveTheSameReports(*this, LocalServiceHost());
}

// Not a check: holds the window open after a full lookup so that take_screenshot.py can
// photograph it. The script names a file to write the window's place to and one to wait for.
// With PELMORA_SCREENSHOT_CAPTION_GROWS set, the caption grows while the window is open, before
// the lookup.
TEST_F(QueryTest, DISABLED_HoldForScreenshot) {
  const char* ready = std::getenv("PELMORA_SCREENSHOT_READY_FILE");
  const char* done = std::getenv("PELMORA_SCREENSHOT_DONE_FILE");
  ASSERT_TRUE(ready != nullptr && done != nullptr);
  std::optional<TallerCaption> taller;
  if (std::getenv("PELMORA_SCREENSHOT_CAPTION_GROWS") != nullptr) {
    taller.emplace(TallerCaption::Told::kSettingChange, window_->native().Handle());
    DrainMessages();
  }
  Click(Control::按钮1);
  SetFocus(Of(Control::按钮1));
  DrainMessages();
  RECT r{};
  ASSERT_TRUE(GetWindowRect(window_->native().Handle(), &r));
  std::ofstream(ready) << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
  for (int i = 0; i < 600 && !std::ifstream(done).good(); ++i) {
    DrainMessages();
    Sleep(50);
  }
}

}  // namespace
}  // namespace pelmora

int main(int argc, char** argv) {
  // The window needs COM on its thread, as in the program.
  const pelmora::ComScope ole(pelmora::ComKind::kOle);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
