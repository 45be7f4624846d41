// A team at a glance: one table of players ranked by power, highest first (equal powers in the
// order given). The lookup's table has each player's report and the change since the history's
// last row of them; the history's table has each player's rows over a period.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history_view/row_stream.h"

namespace pelmora {

// One found player of a lookup.
struct TeamLookup {
  std::string name;  // UTF-8
  std::int64_t power = 0;
  // The power less the player's latest row in the history; nothing when it has none.
  std::optional<std::int64_t> change;
  // What a power-only lookup leaves out is absent.
  std::optional<int> baseScore;
  std::optional<int> winRateBonus;
  std::optional<int> winsBonus;
  std::optional<int> likes;
  std::optional<int> soloRank;
  std::optional<int> duoRank;
};

// "艾欧尼亚 · 2026-12-14 08:15" (the local time `now`), the headings, then a line a player.
std::string TeamLookupTable(std::string_view serverName, std::int64_t now,
                            std::vector<TeamLookup> players);

// One player's rows over a period.
struct TeamHistory {
  std::string name;  // UTF-8
  std::int64_t firstPower = 0;
  std::int64_t lastPower = 0;
  std::optional<std::int64_t> powerBeforeLast;  // nothing when there is one row
  std::int64_t lowestPower = 0;
  std::int64_t highestPower = 0;
  std::size_t rows = 0;
  std::int64_t lastTime = 0;  // UTC seconds
  std::string sparkline;
};

// Reads a player's rows (at least one) into what the table shows of them.
TeamHistory TeamHistoryOf(std::string name, RowStream& rows);

// "艾欧尼亚", the headings, then a line a player, ranked by last power.
std::string TeamHistoryTable(std::string_view serverName, std::vector<TeamHistory> players);

}  // namespace pelmora
