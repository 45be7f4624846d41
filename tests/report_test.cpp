// The report layouts.
#include "query/report.h"

#include <gtest/gtest.h>

#include "encoding/codepage.h"

namespace pelmora {
namespace {

// Builds a record marked found; the power is held as text while likes, score parts and ranks are
// numbers.
PlayerRecord Found(int likes, ScoreParts parts, RankPair ranks, const char* power) {
  PlayerRecord r;
  r.likes = likes;
  r.scoreParts = parts;
  r.ranks = ranks;
  r.power = power;
  r.outcome = LookupOutcome::kFound;
  return r;
}

// The full layout prints likes, then base + rate + wins = power, then the solo/duo ranks;
// power-only keeps just the power. A negative part prints after its plus sign, giving
// "1234+-5+78", and an empty name still leaves its suffix.
TEST(BuildReport, Layouts) {
  const PlayerRecord r = Found(5, {1234, 56, 78}, {3, 4}, "1368");
  EXPECT_EQ(BuildReport("abc", r, ReportLayout::kPowerOnly),
            GbkLiteral("abc的资料信息：\r\n战斗力：1368"));
  EXPECT_EQ(BuildReport("abc", r, ReportLayout::kFull),
            GbkLiteral("abc的资料信息：\r\n5 (赞)\r\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\r\n"
                       "3/4 (单排/双排)"));
  EXPECT_EQ(BuildReport("", Found(0, {1234, -5, 78}, {0, 0}, "1307"), ReportLayout::kFull),
            GbkLiteral("的资料信息：\r\n0 (赞)\r\n1234+-5+78=1307  (基础分+胜率+胜场=战斗力)\r\n"
                       "0/0 (单排/双排)"));
}

// Every number takes its widest ordinary value: five nines for likes and ranks, four nines per
// score part, and their sum 29997 as power.
TEST(LongestFullReport, EveryNumberAtItsWidestOrdinarySize) {
  EXPECT_EQ(LongestFullReport("abc"),
            GbkLiteral("abc的资料信息：\r\n99999 (赞)\r\n9999+9999+9999=29997  "
                       "(基础分+胜率+胜场=战斗力)\r\n99999/99999 (单排/双排)"));
}

// After that report come ones with every number at the 32-bit maximum and then the minimum; the
// power is the sum of three parts, 3 × 2147483647 = 6442450941, which is held without wrapping.
TEST(ReportsToFit, TheLongestOrdinaryReportThenTheWidest32BitNumbers) {
  EXPECT_EQ(
      ReportsToFit("abc"),
      TextList({LongestFullReport("abc"),
                GbkLiteral("abc的资料信息：\r\n2147483647 (赞)\r\n"
                           "2147483647+2147483647+2147483647=6442450941  "
                           "(基础分+胜率+胜场=战斗力)\r\n2147483647/2147483647 (单排/双排)"),
                GbkLiteral("abc的资料信息：\r\n-2147483648 (赞)\r\n"
                           "-2147483648+-2147483648+-2147483648=-6442450944  "
                           "(基础分+胜率+胜场=战斗力)\r\n-2147483648/-2147483648 (单排/双排)")}));
}

// Each failure outcome gives the same reason line in both layouts, and the power field does not
// appear.
TEST(BuildReport, FailuresSayWhy) {
  PlayerRecord r;
  r.power = "0";
  for (ReportLayout layout : {ReportLayout::kFull, ReportLayout::kPowerOnly}) {
    r.outcome = LookupOutcome::kNoResponse;
    EXPECT_EQ(BuildReport("abc", r, layout),
              GbkLiteral("abc的资料信息：\r\n查询失败：资料服务没有响应"));
    r.outcome = LookupOutcome::kNotFound;
    EXPECT_EQ(BuildReport("abc", r, layout),
              GbkLiteral("abc的资料信息：\r\n查询失败：没有找到该玩家的资料"));
    r.outcome = LookupOutcome::kIncomplete;
    EXPECT_EQ(BuildReport("abc", r, layout),
              GbkLiteral("abc的资料信息：\r\n查询失败：资料页面不完整"));
  }
}

}  // namespace
}  // namespace pelmora
