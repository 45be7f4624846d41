// pelmora-cli --history --json: one JSON object a row, with the keys the lookup's JSON gives the
// same things.
#pragma once

#include <string>
#include <string_view>

#include "history/history_row.h"

namespace pelmora {

// A server as every JSON output names it: its value (电信一), its display name (艾欧尼亚), UTF-8,
// and its index 1..24.
struct ServerLabels {
  std::string value;
  std::string displayName;
  int index = 0;
};

// Appends a line: time (as in the file), server, serverName, serverIndex, name, power, likes,
// baseScore, winRateBonus, winsBonus, soloRank, duoRank; null for what a power-only lookup did not
// read.
void AppendHistoryJsonLine(std::string& out, const HistoryRow& row, const ServerLabels& server);

}  // namespace pelmora
