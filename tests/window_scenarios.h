// The window scenarios both window test programs run: queries through the real window as a user
// starts them, changes made while a page is read, a query nested in another, a close during the
// read, and the same reports as pelmora-cli. Each platform drives its window through a
// WindowDriver; the scenarios are written once here.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "controls/controls.h"
#include "encoding/codepage.h"
#include "expected_reports.h"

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

namespace scenarios {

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
    EXPECT_EQ(AsCliPrintsIt(d.Label()), cli.out);
    EXPECT_EQ(d.Operations().GetControlText(Control::标签1), Utf8ToGbk(d.Label()));
  }
}

}  // namespace scenarios
}  // namespace pelmora
