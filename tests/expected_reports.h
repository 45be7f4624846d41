// The reports the windows and the CLI show for the local service's player Quillfen on 电信一
// (likes 321, parts 1234, 56 and 78, ranks 15 and 27), in UTF-8, with the label's CR LF lines.
// Every window's tests pin the same texts.
#pragma once

#include <string>
#include <string_view>

#include "lookup/player.h"

namespace pelmora {

inline std::string FullReport(std::string_view name) {
  return std::string(name) +
         "的资料信息：\r\n321 (赞)\r\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\r\n15/27 "
         "(单排/双排)";
}

inline std::string PowerOnlyReport(std::string_view name) {
  return std::string(name) + "的资料信息：\r\n战斗力：1368";
}

// The full layout over a record fetched in power-only mode: no likes, no ranks.
inline std::string FullReportOfPowerOnlyRecord(std::string_view name) {
  return std::string(name) +
         "的资料信息：\r\n0 (赞)\r\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\r\n0/0 (单排/双排)";
}

// Every printable ASCII character: what a typed name may hold.
inline std::string PrintableAscii() {
  std::string all;
  for (char c = ' '; c <= '~'; ++c) all += c;
  return all;
}

// The record of a lookup that failed, which its report shows instead of numbers.
inline PlayerRecord FailedRecord(LookupOutcome outcome) {
  PlayerRecord record;
  record.outcome = outcome;
  return record;
}

}  // namespace pelmora
