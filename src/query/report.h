// The report the window's label and pelmora-cli show for one lookup.
#pragma once

#include "lookup/player.h"
#include "text/text.h"

namespace pelmora {

enum class ReportLayout { kFull, kPowerOnly };

// name + "的资料信息：\r\n" + the power line (power-only) or the four-line breakdown (full); for a
// failed lookup, the reason in place of the numbers.
Text BuildReport(std::string_view name, const PlayerRecord& record, ReportLayout layout);

// A full report for `name` as long as a player's gets: every number at its widest ordinary size
// (five-digit likes and ranks, four-digit parts), so that the breakdown line wraps wherever any
// player's does. A label sized for it shows every player's report whole.
Text LongestFullReport(std::string_view name);

// The full reports a label for `name` must have room for: LongestFullReport first, then the two
// with the widest numbers a field can hold (every number the largest 32-bit one, and every
// number the smallest), which a player's page could give.
TextList ReportsToFit(std::string_view name);

}  // namespace pelmora
