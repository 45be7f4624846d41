// The window scenarios both window test programs run: the window as it opens, the control
// operations, queries through the real window as a user starts them, changes made while a page is
// read, a query nested in another, a close during the read, and the same reports as pelmora-cli.
// Each platform drives its window through a WindowDriver; the scenarios, and the fixtures both
// programs need (the controls' places, the widest reports, a service nobody may call), are written
// once here.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "controls/controls.h"
#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "expected_reports.h"
#include "local_service.h"
#include "lookup/player.h"
#include "memory_streams.h"
#include "query/report.h"

namespace pelmora {

// A platform's hands on its real main window. Input goes in as the toolkit delivers a user's;
// each call returns once the toolkit has handled it, a query it started included.
class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  // Replaces the window with a fresh one asking the profile service at `host`, shown.
  virtual void Open(const std::string& host) = 0;
  virtual bool IsOpen() = 0;
  // The open window's control operations.
  virtual Controls& Operations() = 0;

  // A left click on the check box or the button.
  virtual void Click(Control control) = 0;
  // A left press and release in the name box.
  virtual void PressNameBox() = 0;
  // Enter, with the keyboard in the name box.
  virtual void PressEnter() = 0;
  virtual void SetName(std::string_view utf8) = 0;
  // The label's text as the window shows it, UTF-8.
  virtual std::string Label() = 0;
  // Closes the window as a user does, from its frame.
  virtual void Close() = 0;

  // Runs `action` once, inside the query the next input starts, at its first pump: while the
  // page is being read. DuringRan says how often such actions ran.
  virtual void During(std::function<void()> action) = 0;
  virtual int DuringRan() = 0;
  // Lets the toolkit run until done() holds or `limit` passes; true if it held.
  virtual bool WaitUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) = 0;

  bool Ticked() { return Operations().IsChecked(Control::选择框1) == 1; }
  std::string Name() { return GbkToUtf8(Operations().GetControlText(Control::编辑框1)); }
  void SetTicked(bool ticked) {
    if (Ticked() != ticked) Click(Control::选择框1);
  }
};

// A window test fixture whose tests need the local profile service: each skips where no service
// was started for the run, and fails where one was named but cannot be found.
template <typename WindowTest>
class NeedsLocalService : public WindowTest {
 protected:
  void SetUp() override {
    REQUIRE_LOCAL_SERVICE(host);
    WindowTest::SetUp();
  }
};

// A listening loopback socket that stands for a profile service nobody may call.
class SilentService {
 public:
  SilentService() {
#ifdef _WIN32
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof(at));
    ::listen(socket_, 4);
#ifdef _WIN32
    int length = sizeof(at);
#else
    socklen_t length = sizeof(at);
#endif
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
  }
  SilentService(const SilentService&) = delete;
  SilentService& operator=(const SilentService&) = delete;
  ~SilentService() {
#ifdef _WIN32
    closesocket(socket_);
    if (started_) WSACleanup();
#else
    ::close(socket_);
#endif
  }
  std::string host() const {
    return "127.0.0.1:" + std::to_string(port_);
  }
  // Whether a connection waits to be accepted.
  bool WasCalled() const {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket_, &ready);
    timeval now{0, 0};
    return ::select(static_cast<int>(socket_) + 1, &ready, nullptr, nullptr, &now) > 0;
  }

 private:
#ifdef _WIN32
  bool started_ = false;
  SOCKET socket_ = INVALID_SOCKET;
#else
  int socket_ = -1;
#endif
  int port_ = 0;
};

// Each control's place in the client area (left, top, width, height) at a scale of 1, worked out
// by hand, and its text as the window opens.
struct ControlAtStart {
  Control control;
  PixelRect place;
  const char* text;  // UTF-8
};

inline constexpr ControlAtStart kControlsAtStart[] = {
    {Control::分组框1, {3, 85, 352, 156}, "查询的名字："},
    {Control::标签1, {15, 139, 328, 86}, ""},  // 12, 54 inside the group box
    {Control::选择框1, {224, 82, 120, 16}, "只查战斗力"},
    {Control::编辑框1, {10, 105, 147, 20}, "Quillfen"},
    {Control::组合框1, {166, 105, 100, 20}, "艾欧尼亚"},
    {Control::按钮1, {278, 105, 64, 20}, "查询"},
};

// A found player whose every number (the likes, the three parts of the score, both ranks) is
// `value`, with the power `power`.
inline PlayerRecord RecordWithEvery(int value, const char* power) {
  PlayerRecord record;
  record.outcome = LookupOutcome::kFound;
  record.likes = value;
  record.scoreParts = {value, value, value};
  record.power = power;
  record.ranks = {value, value};
  return record;
}

// The widest numbers a page can give: every field the largest 32-bit number, or the smallest,
// with the power their sum makes.
inline PlayerRecord LargestRecord() {
  return RecordWithEvery(INT_MAX, "6442450941");
}
inline PlayerRecord SmallestRecord() {
  return RecordWithEvery(INT_MIN, "-6442450944");
}

// Reports beyond any of the service's players that the label must still show whole: the widest
// numbers, and names as long as a name box takes, in each layout.
struct NamedReport {
  const char* what;
  Text report;
};

inline std::vector<NamedReport> ReportsBeyondThePlayers() {
  const std::string longName = PrintableAscii();
  const Text longChineseName = Utf8ToGbk("风之子雾港旅人风之子雾港旅人风之子雾港旅人");
  PlayerRecord notFound;
  notFound.outcome = LookupOutcome::kNotFound;
  return {
      {"largest numbers", BuildReport("Quillfen", LargestRecord(), ReportLayout::kFull)},
      {"smallest numbers", BuildReport("Quillfen", SmallestRecord(), ReportLayout::kFull)},
      {"long name, power only", BuildReport(longName, SmallestRecord(), ReportLayout::kPowerOnly)},
      {"long Chinese name, power only",
       BuildReport(longChineseName, LargestRecord(), ReportLayout::kPowerOnly)},
      {"long name, not found", BuildReport(longName, notFound, ReportLayout::kFull)},
  };
}

namespace scenarios {

// The window opens with the name Quillfen, no report, the box unticked and the first of the 24
// servers selected.
inline void StartsWithQuillfenAndTheFirstServer(WindowDriver& d) {
  EXPECT_EQ(d.Name(), "Quillfen");
  EXPECT_EQ(d.Label(), "");
  EXPECT_FALSE(d.Ticked());
  EXPECT_EQ(d.Operations().GetSelectedIndex(Control::组合框1), 0);
  EXPECT_EQ(GbkToUtf8(d.Operations().GetControlText(Control::组合框1)), "艾欧尼亚");
}

// A selection beyond the last of the 24 servers selects the last; one below the first selects
// nothing.
inline void SelectionIsClampedToTheItems(WindowDriver& d) {
  const struct {
    int set;
    int expected;
  } cases[] = {{5, 5}, {0, 0}, {23, 23}, {24, 23}, {1000, 23}, {-1, -1}, {-7, -1}};
  for (const auto& c : cases) {
    d.Operations().SetSelectedIndex(Control::组合框1, c.set);
    EXPECT_EQ(d.Operations().GetSelectedIndex(Control::组合框1), c.expected) << "set " << c.set;
  }
}

// GBK texts go in and come out unchanged; an added server goes last, never sorted; a click
// ticks the box.
inline void TextsCrossInGbkAndItemsGoLast(WindowDriver& d) {
  Controls& window = d.Operations();
  const Text name = Utf8ToGbk("玩家 Ω&1");  // Ω is in GBK too
  window.SetControlText(Control::编辑框1, name);
  EXPECT_EQ(window.GetControlText(Control::编辑框1), name);
  window.AddItem(Control::组合框1, Utf8ToGbk("末尾"));
  window.SetSelectedIndex(Control::组合框1, 24);
  EXPECT_EQ(window.GetSelectedIndex(Control::组合框1), 24);
  EXPECT_EQ(GbkToUtf8(window.GetControlText(Control::组合框1)), "末尾")
      << "added last, never sorted";
  EXPECT_EQ(window.IsChecked(Control::选择框1), 0);
  d.Click(Control::选择框1);
  EXPECT_EQ(window.IsChecked(Control::选择框1), 1);
}

// A click on 查询 and Enter in the name box each show the report the check box asks for.
inline void QueriesShowTheReportTheBoxAsks(WindowDriver& d, const std::string& host) {
  enum class Start { kClick, kEnter };
  const struct {
    const char* what;
    Start start;
    bool powerOnly;
    std::string expected;
  } cases[] = {
      {"click", Start::kClick, false, FullReport("Quillfen")},
      {"click, power only", Start::kClick, true, PowerOnlyReport("Quillfen")},
      {"Enter", Start::kEnter, false, FullReport("Quillfen")},
      {"Enter, power only", Start::kEnter, true, PowerOnlyReport("Quillfen")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d.Open(host);
    d.SetTicked(c.powerOnly);
    if (c.start == Start::kClick) {
      d.Click(Control::按钮1);
    } else {
      d.PressEnter();
    }
    ASSERT_TRUE(d.WaitUntil([&] { return !d.Label().empty(); }));
    EXPECT_EQ(d.Label(), c.expected);
    EXPECT_EQ(d.Name(), "Quillfen");
  }
}

// While the page is read the window stays live: what the user changes then shows in the report.
inline void ChangesDuringTheReadShapeTheReport(WindowDriver& d, const std::string& host) {
  enum class Change { kTick, kUntick, kClearName };
  const struct {
    const char* what;
    Change change;
    std::string expected;
  } cases[] = {
      {"ticked during the read", Change::kTick, PowerOnlyReport("~slow")},
      {"unticked during the read", Change::kUntick, FullReportOfPowerOnlyRecord("~slow")},
      {"name cleared during the read", Change::kClearName, FullReport("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d.Open(host);
    d.SetTicked(c.change == Change::kUntick);
    d.SetName("~slow");
    const bool tickedBefore = d.Ticked();
    const int ranBefore = d.DuringRan();
    bool changed = false;
    d.During([&] {
      if (c.change == Change::kClearName) {
        d.PressNameBox();
        changed = d.WaitUntil([&] { return d.Name().empty(); });
      } else {
        d.Click(Control::选择框1);
        changed = d.WaitUntil([&] { return d.Ticked() != tickedBefore; });
      }
    });
    d.Click(Control::按钮1);
    ASSERT_TRUE(d.WaitUntil([&] { return !d.Label().empty(); }));
    EXPECT_EQ(d.DuringRan(), ranBefore + 1);
    EXPECT_TRUE(changed) << "the change was made while the page was read";
    EXPECT_EQ(d.Label(), c.expected);
  }
}

// A query started while another reads its page runs to its end first; the first one's report
// then replaces it.
inline void NestedQueryFinishesFirstAndTheFirstReportStays(WindowDriver& d,
                                                           const std::string& host) {
  const struct {
    const char* how;
    bool byEnter;
  } cases[] = {{"nested by a click", false}, {"nested by Enter", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    d.Open(host);
    d.SetName("~slow");
    std::string nestedReport;
    d.During([&] {
      d.SetName("Quillfen");
      d.Click(Control::选择框1);
      d.WaitUntil([&] { return d.Ticked(); });
      if (c.byEnter) {
        d.PressEnter();
      } else {
        d.Click(Control::按钮1);
      }
      // The nested query runs to its end inside this wait.
      d.WaitUntil([&] { return !d.Label().empty(); });
      nestedReport = d.Label();
      d.Click(Control::选择框1);
      d.WaitUntil([&] { return !d.Ticked(); });
      d.SetName("~slow");
    });
    d.Click(Control::按钮1);
    ASSERT_TRUE(d.WaitUntil([&] { return !d.Label().empty() && d.Label() != nestedReport; }));
    EXPECT_EQ(nestedReport, PowerOnlyReport("Quillfen"));
    EXPECT_EQ(d.Label(), FullReport("~slow"));
  }
}

// Closing the window while a page is read stops the read at the next pump; what the query may
// still do afterwards touches nothing.
inline void ClosingDuringTheReadEndsTheQueryPromptly(WindowDriver& d, const std::string& host) {
  d.Open(host);
  // This page keeps coming for minutes unless the read stops.
  d.SetName("~trickle");
  const int ranBefore = d.DuringRan();
  d.During([&] { d.Close(); });
  const auto start = std::chrono::steady_clock::now();
  d.Click(Control::按钮1);
  ASSERT_TRUE(d.WaitUntil([&] { return !d.IsOpen(); }, std::chrono::seconds(30)));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(d.DuringRan(), ranBefore + 1);
  EXPECT_LT(took, std::chrono::seconds(5)) << "the read stops at the next pump";

  Controls& window = d.Operations();
  EXPECT_EQ(window.GetControlText(Control::编辑框1), "");
  window.SetControlText(Control::标签1, "x");
  window.AddItem(Control::组合框1, "x");
  window.SetSelectedIndex(Control::组合框1, 0);
  EXPECT_EQ(window.GetSelectedIndex(Control::组合框1), -1);
  EXPECT_EQ(window.IsChecked(Control::选择框1), 0);
  window.ShowMessage("x");  // returns at once: a closing program shows nothing more
  EXPECT_FALSE(window.ProcessPendingMessages());
}

// The report as pelmora-cli prints it: UTF-8, each CR LF one line feed, a final line feed.
inline std::string AsCliPrintsIt(std::string_view report) {
  std::string out;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') continue;
    out += report[i];
  }
  return out + "\n";
}

// Players and pages of every kind, looked up in the window and with pelmora-cli: the same
// report, the label's in GBK too, byte for byte as the query command wrote it.
inline void WindowAndCliGiveTheSameReports(WindowDriver& d, const std::string& host) {
  const struct {
    int server;  // 1-based, as pelmora-cli takes it
    const char* name;
    bool powerOnly;
  } cases[] = {
      {1, "Quillfen", false}, {1, "Quillfen", true},  {18, "Quillfen", false},
      {2, "风 之子", false},  {17, "雾港旅人", true}, {20, "Ashgrove", false},
      {1, "~odd", false},     {1, "~close", false},   {1, "Nobody", false},
      {1, "~empty", true},
  };
  d.Open(host);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.powerOnly ? " power only" : " full"));
    d.Operations().SetSelectedIndex(Control::组合框1, c.server - 1);
    d.SetName(c.name);
    d.SetTicked(c.powerOnly);
    d.Operations().SetControlText(Control::标签1, "");
    d.Click(Control::按钮1);
    ASSERT_TRUE(d.WaitUntil([&] { return !d.Label().empty(); }));

    std::vector<std::string> args = {"--host", host};
    if (c.powerOnly) args.push_back("--power-only");
    args.push_back(std::to_string(c.server));
    args.push_back(c.name);
    MemoryStreams cli;
    RunCli(args, cli);
    EXPECT_EQ(AsCliPrintsIt(d.Label()), cli.out) << cli.err;
    EXPECT_EQ(d.Operations().GetControlText(Control::标签1), Utf8ToGbk(d.Label()));
  }
}

}  // namespace scenarios
}  // namespace pelmora
