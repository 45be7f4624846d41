// pelmora-cli --history --json: one JSON object a row.
#pragma once

#include <string>
#include <vector>

#include "history/history_row.h"

namespace pelmora {

// A line a row: time (as in the file), server, serverIndex, name, power, likes, baseScore,
// winRateBonus, winsBonus, soloRank, duoRank; null for what a power-only lookup did not read.
std::string HistoryJsonLines(int serverIndex, const std::vector<HistoryRow>& rows);

}  // namespace pelmora
