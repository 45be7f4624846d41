/*
 * Turns a PlayerRecord into the GBK report text and makes sample reports for sizing a label.
 * BuildReport chooses among a failure reason, the power-only line and the full breakdown.
 * FullReport fills a found record with chosen numbers and runs it through BuildReport, so the
 * samples always follow the real layout. The fixed texts are converted to GBK once, on the first
 * call, and then shared by every report.
 */
#include "query/report.h"

#include <climits>

#include "encoding/codepage.h"
#include "lookup/page_fields.h"

namespace pelmora {
namespace {

struct ReportTexts {
  Text header = GbkLiteral("的资料信息：\r\n");
  Text powerLabel = GbkLiteral("战斗力：");
  Text likes = GbkLiteral(" (赞)\r\n");
  Text parts = GbkLiteral("  (基础分+胜率+胜场=战斗力)\r\n");
  Text ranks = GbkLiteral(" (单排/双排)");
  Text noResponse = GbkLiteral("查询失败：资料服务没有响应");
  Text notFound = GbkLiteral("查询失败：没有找到该玩家的资料");
  Text incomplete = GbkLiteral("查询失败：资料页面不完整");
};

}  // namespace

Text BuildReport(std::string_view name, const PlayerRecord& record, ReportLayout layout) {
  // Static, so the eight GbkLiteral conversions run only on the first call.
  static const ReportTexts kTexts;
  // A failed lookup says why instead of showing a report of zeros.
  switch (record.outcome) {
    case LookupOutcome::kNoResponse:
      return ConcatText({name, kTexts.header, kTexts.noResponse});
    case LookupOutcome::kNotFound:
      return ConcatText({name, kTexts.header, kTexts.notFound});
    case LookupOutcome::kIncomplete:
      return ConcatText({name, kTexts.header, kTexts.incomplete});
    case LookupOutcome::kFound:
      break;
  }
  if (layout == ReportLayout::kPowerOnly) {
    // power is already text and goes in unchanged; the parts, likes and ranks are not shown in
    // this layout.
    return ConcatText({name, kTexts.header, kTexts.powerLabel, record.power});
  }
  const ScoreParts& parts = record.scoreParts;
  return ConcatText({name, kTexts.header, NumberToText(record.likes), kTexts.likes,
                     NumberToText(parts.baseScore), "+", NumberToText(parts.winRateBonus), "+",
                     NumberToText(parts.winsBonus), "=", record.power, kTexts.parts,
                     NumberToText(record.ranks.soloRank), "/", NumberToText(record.ranks.duoRank),
                     kTexts.ranks});
}

namespace {

// A full report whose likes and ranks are `count` and whose three parts are `part`.
Text FullReport(std::string_view name, int count, int part) {
  PlayerRecord record;
  record.outcome = LookupOutcome::kFound;
  record.likes = count;
  // The breakdown then reads part+part+part=power, with power made by PowerText from the same
  // three values.
  record.scoreParts = {part, part, part};
  record.power = PowerText(part, part, part);
  record.ranks = {count, count};
  return BuildReport(name, record, ReportLayout::kFull);
}

}  // namespace

Text LongestFullReport(std::string_view name) {
  // 99999 is five digits and 9999 is four, the widest ordinary sizes the header promises.
  return FullReport(name, 99999, 9999);
}

TextList ReportsToFit(std::string_view name) {
  // INT_MIN prints one character longer than INT_MAX ("-2147483648" against "2147483647"), so both
  // are included.
  return {LongestFullReport(name), FullReport(name, INT_MAX, INT_MAX),
          FullReport(name, INT_MIN, INT_MIN)};
}

}  // namespace pelmora
