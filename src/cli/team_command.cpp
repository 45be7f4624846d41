/*
 * Builds the --table output. PowersBefore reads each name's latest recorded power before the
 * lookups run, and TeamTableText pairs that with each lookup's record to work out the change.
 * Found players are passed to TeamLookupTable, and every other name is listed below the table with
 * a reason. names, records and before are indexed by the same position k, so records and before
 * must have at least as many entries as names.
 */
#include "cli/team_command.h"

#include <charconv>
#include <chrono>

#include "encoding/codepage.h"
#include "history/history_file.h"
#include "history_view/placed_rows.h"
#include "history_view/team_table.h"
#include "messages/messages.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// The whole power text must be a decimal integer; text with trailing characters, empty text or a
// value beyond int64 gives nothing.
std::optional<std::int64_t> PowerOf(const PlayerRecord& record) {
  std::int64_t power = 0;
  const std::string& text = record.power;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), power);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return power;
}

// kNoResponse and kFound both fall through to the no-answer message; a kFound record reaches here
// only when its power text failed to parse.
std::string Reason(LookupOutcome outcome) {
  switch (outcome) {
    case LookupOutcome::kNotFound:
      return Translate("no profile found");
    case LookupOutcome::kIncomplete:
      return Translate("the profile page ended early");
    case LookupOutcome::kNoResponse:
    case LookupOutcome::kFound:
      break;
  }
  return Translate("the profile service did not answer");
}

}  // namespace

std::vector<std::optional<std::int64_t>> PowersBefore(int serverIndex,
                                                      const std::vector<std::string>& names,
                                                      const CliOptions& options,
                                                      CliStreams& streams) {
  // With no history path, or a history that cannot be read, every name gets nothing, so the table
  // shows no changes.
  std::vector<std::optional<std::int64_t>> none(names.size());
  const auto path = HistoryPath(options.historyFile);
  if (!path) return none;
  const HistoryQuery query{GbkToUtf8(ServerDisplayName(serverIndex)), names};
  auto powers = LatestPowers(*path, query);
  if (!powers) {
    streams.WriteErr(MessageLine(
        Fill(Translate("the history cannot be read: {problem}"), {{"problem", powers.problem()}})));
    return none;
  }
  return std::move(*powers);
}

std::string TeamTableText(int serverIndex, const std::vector<std::string>& names,
                          const std::vector<PlayerRecord>& records,
                          const std::vector<std::optional<std::int64_t>>& before) {
  std::vector<TeamLookup> found;
  std::string failed;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const PlayerRecord& record = records[k];
    // A found record whose power does not parse is counted among the failures, not the table.
    const auto power = record.outcome == LookupOutcome::kFound ? PowerOf(record) : std::nullopt;
    if (!power) {
      failed += Fill(Translate("{name}: {reason}"),
                     {{"name", names[k]}, {"reason", Reason(record.outcome)}}) +
                "\n";
      continue;
    }
    TeamLookup player{names[k], *power};
    // The change is the new power minus the recorded one, e.g. 5200 after 5000 gives +200; a name
    // with no earlier row has no change.
    if (before[k]) player.change = *power - *before[k];
    player.baseScore = record.scoreParts.baseScore;
    player.winRateBonus = record.scoreParts.winRateBonus;
    player.winsBonus = record.scoreParts.winsBonus;
    player.likes = record.likes;
    player.soloRank = record.ranks.soloRank;
    player.duoRank = record.ranks.duoRank;
    found.push_back(std::move(player));
  }
  // The current time in whole seconds is handed to the table.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::string out;
  if (!found.empty()) {
    out = TeamLookupTable(GbkToUtf8(ServerDisplayName(serverIndex)), now.count(), found);
  }
  // A blank line separates the table from the failure lines only when both are present; with
  // nothing found, the output is just those lines.
  if (!found.empty() && !failed.empty()) out += "\n";
  return out + failed;
}

}  // namespace pelmora
