#include "history_view/team_table.h"

#include <algorithm>
#include <array>

#include "history_view/history_clock.h"
#include "history_view/sparkline.h"
#include "history_view/text_table.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// A team's sparkline is short: the table's other columns stay on one line beside it.
constexpr std::size_t kTeamSparklineWidth = 16;

// Sorts by power, highest first; equal powers keep their order.
template <class Player, class Power>
void RankByPower(std::vector<Player>& players, Power power) {
  std::stable_sort(players.begin(), players.end(),
                   [&](const Player& a, const Player& b) { return power(a) > power(b); });
}

std::string Optional(const std::optional<std::int64_t>& change) {
  return change ? ChangeText(*change) : std::string();
}

}  // namespace

std::string TeamLookupTable(std::string_view serverName, std::int64_t now,
                            std::vector<TeamLookup> players) {
  RankByPower(players, [](const TeamLookup& player) { return player.power; });
  // TRANSLATORS: the headings of a team's table: the rank by power, the player's name, the
  // combat power, its change since the history's last row, the base score, the win-rate bonus,
  // the wins bonus, the likes, the solo and the duo rank.
  std::vector<std::vector<std::string>> rows = {
      {Translate("rank"), Translate("name"), Translate("power"), Translate("change"),
       Translate("base"), Translate("win rate"), Translate("wins"), Translate("likes"),
       Translate("solo"), Translate("duo")}};
  std::size_t rank = 0;
  for (const TeamLookup& player : players) {
    rows.push_back({std::to_string(++rank), player.name, std::to_string(player.power),
                    Optional(player.change), NumberText(player.baseScore),
                    NumberText(player.winRateBonus), NumberText(player.winsBonus),
                    NumberText(player.likes), NumberText(player.soloRank),
                    NumberText(player.duoRank)});
  }
  constexpr std::array<Align, 10> kAlign = {
      Align::kRight, Align::kLeft,  Align::kRight, Align::kRight, Align::kRight,
      Align::kRight, Align::kRight, Align::kRight, Align::kRight, Align::kRight};
  return std::string(serverName) + " · " + LocalMinuteText(now) + "\n" + AlignedTable(rows, kAlign);
}

TeamHistory TeamHistoryOf(std::string name, RowStream& rows) {
  TeamHistory player;
  player.name = std::move(name);
  const NameRows& figures = rows.Figures();
  player.rows = figures.places.size();
  player.lowestPower = figures.lowestPower;
  player.highestPower = figures.highestPower;
  Sparkline sparkline(figures.places.size(), kTeamSparklineWidth);
  bool first = true;
  for (const HistoryRow* row = rows.Next(); row != nullptr; row = rows.Next()) {
    if (first) {
      player.firstPower = row->power;
      first = false;
    } else {
      player.powerBeforeLast = player.lastPower;
    }
    player.lastPower = row->power;
    player.lastTime = row->time;
    sparkline.Add(row->power);
  }
  player.sparkline = sparkline.Draw();
  return player;
}

std::string TeamHistoryTable(std::string_view serverName, std::vector<TeamHistory> players) {
  RankByPower(players, [](const TeamHistory& player) { return player.lastPower; });
  // TRANSLATORS: the headings of a team's table over a period: the rank by the last power, the
  // player's name, the last power, its change over the period, its change since the row before
  // the last, the lowest and the highest power, the number of rows, the last row's local time
  // and a sparkline of the powers.
  std::vector<std::vector<std::string>> rows = {
      {Translate("rank"), Translate("name"), Translate("power"), Translate("period"),
       Translate("last change"), Translate("lowest"), Translate("highest"), Translate("rows"),
       Translate("last time"), Translate("trend")}};
  std::size_t rank = 0;
  LocalClock clock;
  for (const TeamHistory& player : players) {
    const auto lastChange = player.powerBeforeLast
                                ? std::optional(player.lastPower - *player.powerBeforeLast)
                                : std::nullopt;
    rows.push_back({std::to_string(++rank), player.name, std::to_string(player.lastPower),
                    ChangeText(player.lastPower - player.firstPower), Optional(lastChange),
                    std::to_string(player.lowestPower), std::to_string(player.highestPower),
                    std::to_string(player.rows), clock.MinuteText(player.lastTime),
                    player.sparkline});
  }
  constexpr std::array<Align, 10> kAlign = {
      Align::kRight, Align::kLeft,  Align::kRight, Align::kRight, Align::kRight,
      Align::kRight, Align::kRight, Align::kRight, Align::kLeft,  Align::kLeft};
  return std::string(serverName) + "\n" + AlignedTable(rows, kAlign);
}

}  // namespace pelmora
