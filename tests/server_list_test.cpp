// The built-in server list and the filling of the server box from it.
#include "query/server_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encoding/codepage.h"
#include "memory_controls.h"
#include "regex/regex_matcher.h"

namespace pelmora {
namespace {

std::vector<Text> DisplayNames() {
  std::vector<Text> names;
  for (const char* name :
       {"艾欧尼亚", "祖安",       "诺克萨斯", "班德尔城", "皮尔特沃夫", "战争学院",
        "巨神峰",   "雷瑟守备",   "裁决之地", "黑色玫瑰", "暗影岛",     "钢铁烈阳",
        "均衡教派", "水晶之痕",   "影流",     "守望之海", "征服之海",   "比尔吉沃特",
        "德玛西亚", "弗雷尔卓德", "无畏先锋", "恕瑞玛",   "扭曲丛林",   "教育网专区"}) {
    names.push_back(GbkLiteral(name));
  }
  return names;
}

TEST(ServerOptionList, HoldsTheListByteForByte) {
  const Text& list = ServerOptionList();
  ASSERT_EQ(list.size(), 1205u);
  // FNV-1a over all 1205 bytes pins every byte; the checks below say what is in them.
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : list) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  EXPECT_EQ(hash, 0x21C89DCE095ED9CFu) << std::hex << hash;

  EXPECT_EQ(list.substr(0, 8), "\t\t\t\t\t\t\t<");
  EXPECT_EQ(list.substr(22, 6), "\xB5\xE7\xD0\xC5\xD2\xBB") << "电信一 in GBK";
  int lineBreaks = 0;
  for (std::size_t at = list.find("\r\n"); at != Text::npos; at = list.find("\r\n", at + 2)) {
    ++lineBreaks;
    EXPECT_EQ(list.substr(at + 2, 9), "\t\t\t\t\t\t\t\t<");
  }
  EXPECT_EQ(lineBreaks, 23);
  EXPECT_EQ(list.substr(list.size() - 9), "</option>");
}

TEST(LoadServerList, FillsTheBoxAndSelectsTheFirst) {
  MemoryControls controls;
  LoadServerList(controls);
  ASSERT_EQ(controls.lists.size(), 1u) << "only the server box is filled";
  const MemoryControls::List& box = controls.lists[Control::组合框1];
  EXPECT_EQ(box.items, DisplayNames());
  EXPECT_EQ(box.selected, 0);
  ASSERT_EQ(box.items.size(), 24u);
  EXPECT_EQ(box.items[14], GbkLiteral("影流"));
  EXPECT_TRUE(controls.messages.empty());
}

TEST(LoadServerList, TakesTheNameAfterTheValue) {
  const Text list =
      "<option value=\"a\">A</option>\r\n"
      "<option value=\"b\"></option>\r\n"       // no name: no item
      "<option value=\"c\">C\">D</option>\r\n"  // the name ends at a second "\">"
      "<option value=\"d</option>\r\n"          // no "\">" at all
      "<option value=\"e\">E</option>";
  MemoryControls controls;
  LoadServerList(controls, list, kRegExpProgId);
  EXPECT_EQ(controls.lists[Control::组合框1].items, (TextList{"A", "C", "E"}));
  EXPECT_EQ(controls.lists[Control::组合框1].selected, 0);

  MemoryControls empty;
  LoadServerList(empty, "no options", kRegExpProgId);
  EXPECT_TRUE(empty.lists[Control::组合框1].items.empty());
  EXPECT_EQ(empty.lists[Control::组合框1].selected, -1);
}

#ifdef _WIN32
// Where VBScript is switched off the standard library's engine fills the box just the same.
TEST(LoadServerList, FillsTheBoxWithoutTheComponent) {
  MemoryControls controls;
  LoadServerList(controls, ServerOptionList(), "Pelmora.NoSuchRegExp");
  EXPECT_EQ(controls.lists[Control::组合框1].items, DisplayNames());
  EXPECT_EQ(controls.lists[Control::组合框1].selected, 0);
  EXPECT_TRUE(controls.messages.empty());
}
#endif

}  // namespace
}  // namespace pelmora
