#include "cli/output.h"

#include "encoding/codepage.h"
#include "encoding/json_line.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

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
  line.Add("name", GbkToUtf8(name))
      .Add("server", GbkToUtf8(ServerValue(serverIndex)))
      .Add("serverName", GbkToUtf8(ServerDisplayName(serverIndex)))
      .Add("serverIndex", serverIndex)
      .Add("outcome", OutcomeName(r.outcome))
      .Add("likes", r.likes)
      .Raw("power", r.power)
      .Add("baseScore", r.scoreParts.baseScore)
      .Add("winRateBonus", r.scoreParts.winRateBonus)
      .Add("winsBonus", r.scoreParts.winsBonus)
      .Add("soloRank", r.ranks.soloRank)
      .Add("duoRank", r.ranks.duoRank);
  line.Finish();
  return text;
}

}  // namespace pelmora
