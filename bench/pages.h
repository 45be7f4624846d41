// Pages of a given size for the benchmarks, in UTF-8 as the profile service sends them.
#pragma once

#include <string>

namespace pelmora::bench {

inline std::string Repeated(const std::string& block, std::size_t size) {
  std::string page;
  page.reserve(size + block.size());
  while (page.size() < size) page += block;
  page.resize(size);
  // A page cut in the middle of a character would end in replacement work that a real page
  // does not have; back off to a character boundary.
  while (!page.empty() && (static_cast<unsigned char>(page.back()) & 0xC0) == 0x80) page.pop_back();
  if (!page.empty() && static_cast<unsigned char>(page.back()) >= 0xC0) page.pop_back();
  return page;
}

// The filler the local profile service pads its large pages with (tools/profile_service.py):
// short runs of Chinese between markup, digits and letters.
inline std::string FillerPage(std::size_t size) {
  return Repeated("<p class=\"filler\">历史战绩 第一页 第二页 第三页 0123456789 abcdefghij</p>\r\n",
                  size);
}

// A profile page: markup, Chinese text and numbers, and a few escaped links.
inline std::string ProfilePage(std::size_t size) {
  return Repeated(
      "<tr class=\"row\"><td class=\"label\">其中基础分：</td><td class=\"value\">1532</td></tr>\n"
      "<tr class=\"row\"><td class=\"label\">胜率加分：</td><td class=\"value\">87</td>"
      "<td>胜场加分：</td><td>112</td></tr>\n"
      "<div class=\"note\">玩家资料每日更新，排名按战斗力计算。点赞数：3021，单排排名：18，"
      "双排排名：64。本页面数据仅供参考。</div>\n"
      "<a href=\"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&amp;playerName="
      "%E5%B0%8F%E6%98%8E\">电信一 小明</a> <span>100%</span>\n"
      "<script>var stats = {win: 0.53, games: 1984, title: \"最强王者\"};</script>\n",
      size);
}

}  // namespace pelmora::bench
