// Every way of naming a server: its index, its display name and its value, and back.
#include "servers/server_names.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/codepage.h"
#include "memory_controls.h"
#include "query/server_list.h"

namespace pelmora {
namespace {

TEST(ServerValue, TableAndOutside) {
  EXPECT_EQ(ServerValue(1), "\xB5\xE7\xD0\xC5\xD2\xBB");  // 电信一
  EXPECT_EQ(ServerValue(15), GbkLiteral("电信十五"));
  EXPECT_EQ(ServerValue(18), GbkLiteral("网通一"));
  EXPECT_EQ(ServerValue(24), GbkLiteral("教育一"));
  for (int outside : {0, 25, -1}) {
    EXPECT_EQ(ServerValue(outside), "") << outside;
    EXPECT_EQ(ServerDisplayName(outside), "") << outside;
  }
}

// Each server named by its index, its display name and its value comes back to its index; the
// display names are the server box's items.
TEST(ServerIndexNamed, EveryServerEveryWay) {
  MemoryControls box;
  LoadServerList(box);
  const TextList& names = box.lists[Control::组合框1].items;
  ASSERT_EQ(names.size(), 24u);
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(ServerDisplayName(i), names[i - 1]) << i;
    EXPECT_EQ(ServerIndexNamed(std::to_string(i)), i);
    EXPECT_EQ(ServerIndexNamed(GbkToUtf8(ServerDisplayName(i))), i);
    EXPECT_EQ(ServerIndexNamed(GbkToUtf8(ServerValue(i))), i);
  }
}

TEST(ServerIndexNamed, WhatNamesNone) {
  const struct {
    const char* text;
    int index;
  } cases[] = {
      {"01", 1},          {"0024", 24},     {"000000000007", 7},
      {"0", 0},           {"25", 0},        {"100", 0},
      {"99999999999", 0}, {"", 0},          {"1x", 0},
      {"+1", 0},          {" 1", 0},        {"１", 0},  // a full-width digit is no digit here
      {"电信", 0},        {"艾欧尼亚 ", 0}, {"Quillfen", 0},
      {"教育网专区", 24}, {"网通三", 20},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerIndexNamed(c.text), c.index) << c.text;
}

}  // namespace
}  // namespace pelmora
