/*
 * Turns one lookup's record into what the command line prints: the report converted from GBK to
 * UTF-8 with Unix line ends, one JSON line keyed as the history columns name the same things, and
 * the server list in either form. The JSON functions write through JsonLine into a string they own
 * and close each line with Finish before returning or moving on.
 */
#include "cli/output.h"

#include "encoding/codepage.h"
#include "encoding/json_line.h"
#include "history/history_columns.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// Drops only a '\r' directly followed by '\n', so "a\r\nb" becomes "a\nb\n"; a lone '\r' stays,
// and the final '\n' is added even to empty text or text already ending in one.
std::string UnixLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  out.push_back('\n');
  return out;
}

// Gives the text of the JSON "outcome" field; a value outside the four cases falls back to
// "no-response".
std::string_view OutcomeName(LookupOutcome outcome) {
  switch (outcome) {
    case LookupOutcome::kFound:
      return "found";
    case LookupOutcome::kNotFound:
      return "not-found";
    case LookupOutcome::kNoResponse:
      return "no-response";
    case LookupOutcome::kIncomplete:
      return "incomplete";
  }
  return "no-response";
}

}  // namespace

std::string ReportText(std::string_view name, const PlayerRecord& record, ReportLayout layout) {
  return UnixLines(GbkToUtf8(BuildReport(name, record, layout)));
}

std::string ReportJson(std::string_view name, int serverIndex, const PlayerRecord& r) {
  std::string text;
  JsonLine line(text);
  // The keys are the history's, which names the same things alike.
  const auto key = [](HistoryColumn column) { return ColumnInfo(column).jsonKey; };
  // The name and both server strings are GBK and are converted to UTF-8 here, while the number
  // fields go in as they are.
  line.Add(key(HistoryColumn::kName), GbkToUtf8(name))
      .Add(kServerValueKey, GbkToUtf8(ServerValue(serverIndex)))
      .Add(key(HistoryColumn::kServer), GbkToUtf8(ServerDisplayName(serverIndex)))
      .Add(kServerIndexKey, serverIndex)
      .Add("outcome", OutcomeName(r.outcome))
      .Add(key(HistoryColumn::kLikes), r.likes)
      .Raw(key(HistoryColumn::kPower), r.power)
      .Add(key(HistoryColumn::kBaseScore), r.scoreParts.baseScore)
      .Add(key(HistoryColumn::kWinRateBonus), r.scoreParts.winRateBonus)
      .Add(key(HistoryColumn::kWinsBonus), r.scoreParts.winsBonus)
      .Add(key(HistoryColumn::kSoloRank), r.ranks.soloRank)
      .Add(key(HistoryColumn::kDuoRank), r.ranks.duoRank);
  line.Finish();
  return text;
}

std::string ServerList(bool json) {
  std::string list;
  // Indexes start at 1 and go on until ServerDisplayName gives an empty name, so the list stops at
  // the first index without one.
  for (int index = 1; !ServerDisplayName(index).empty(); ++index) {
    const std::string displayName = GbkToUtf8(ServerDisplayName(index));
    if (!json) {
      list += displayName + "\n";
      continue;
    }
    // Each server appends its own line straight onto list, and Finish ends it before the next
    // index starts.
    JsonLine(list)
        .Add(kServerIndexKey, index)
        .Add(ColumnInfo(HistoryColumn::kServer).jsonKey, displayName)
        .Add(kServerValueKey, GbkToUtf8(ServerValue(index)))
        .Finish();
  }
  return list;
}

}  // namespace pelmora
