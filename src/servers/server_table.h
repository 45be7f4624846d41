// The 24 game servers, in the order of the server box: item k - 1 of the box is server index k.
// Everything that names a server is built from this one table.
#pragma once

#include <array>
#include <string_view>

namespace pelmora {

struct Server {
  std::string_view value;        // what the profile service knows the server by, in UTF-8
  std::string_view displayName;  // what the server box shows, in UTF-8
};

inline constexpr std::array<Server, 24> kServers = {{
    {"电信一", "艾欧尼亚"},   {"电信二", "祖安"},       {"电信三", "诺克萨斯"},
    {"电信四", "班德尔城"},   {"电信五", "皮尔特沃夫"}, {"电信六", "战争学院"},
    {"电信七", "巨神峰"},     {"电信八", "雷瑟守备"},   {"电信九", "裁决之地"},
    {"电信十", "黑色玫瑰"},   {"电信十一", "暗影岛"},   {"电信十二", "钢铁烈阳"},
    {"电信十三", "均衡教派"}, {"电信十四", "水晶之痕"}, {"电信十五", "影流"},
    {"电信十六", "守望之海"}, {"电信十七", "征服之海"}, {"网通一", "比尔吉沃特"},
    {"网通二", "德玛西亚"},   {"网通三", "弗雷尔卓德"}, {"网通四", "无畏先锋"},
    {"网通五", "恕瑞玛"},     {"网通六", "扭曲丛林"},   {"教育一", "教育网专区"},
}};

inline constexpr int kServerCount = static_cast<int>(kServers.size());

}  // namespace pelmora
