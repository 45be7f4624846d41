// The window's handlers against a window stand-in: what each event does to the controls,
// whichever toolkit turned it into the call.
#include "query/window_events.h"

#include <gtest/gtest.h>

#include "memory_controls.h"
#include "encoding/codepage.h"
#include "expected_reports.h"
#include "local_service.h"

namespace pelmora {
namespace {

TEST(WindowEvents, WindowCreatedFillsTheServerBoxAndSelectsTheFirst) {
  MemoryControls window;
  OnWindowCreated(window);
  const MemoryControls::List& servers = window.lists[Control::组合框1];
  ASSERT_EQ(servers.items.size(), 24u);
  EXPECT_EQ(servers.items.front(), GbkLiteral("艾欧尼亚"));
  EXPECT_EQ(servers.selected, 0);
}

TEST(WindowEvents, LeftPressEmptiesTheNameBoxOnly) {
  MemoryControls window;
  window.texts[Control::编辑框1] = GbkLiteral("输入的名字");
  window.texts[Control::标签1] = "report";
  OnNameBoxLeftMouseDown(window);
  EXPECT_EQ(window.texts[Control::编辑框1], "");
  EXPECT_EQ(window.texts[Control::标签1], "report");
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.pumps, 0) << "no query";
}

// The keys reach the query only through Enter; an empty name makes that visible without a
// service: the query shows its message.
TEST(WindowEvents, EnterInTheNameBoxRunsTheQuery) {
  const struct {
    NameBoxKey key;
    std::size_t messages;
  } cases[] = {{NameBoxKey::kEnter, 1}, {NameBoxKey::kOther, 0}};
  for (const auto& c : cases) {
    MemoryControls window;
    OnNameBoxKeyDown(window, c.key, kRefusingHost);
    EXPECT_EQ(window.messages.size(), c.messages);
  }
}

TEST(WindowEvents, EnterLooksTheNameUp) {
  REQUIRE_LOCAL_SERVICE(host);
  MemoryControls window;
  OnWindowCreated(window);
  window.texts[Control::编辑框1] = "Quillfen";
  OnNameBoxKeyDown(window, NameBoxKey::kEnter, host);
  EXPECT_EQ(GbkToUtf8(window.texts[Control::标签1]), FullReport("Quillfen"));
}

}  // namespace
}  // namespace pelmora
