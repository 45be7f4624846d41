#include "cli/output.h"

#include "encoding/codepage.h"
#include "servers/server_names.h"
#include "text/hex_digit.h"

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

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += HexDigit(static_cast<unsigned char>(c) >> 4, DigitCase::kLower);
          out += HexDigit(static_cast<unsigned char>(c), DigitCase::kLower);
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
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
  const auto field = [](std::string_view key, std::string_view value) {
    return ConcatText({",\"", key, "\":", value});
  };
  return ConcatText({"{\"name\":", JsonString(GbkToUtf8(name)),
                     field("server", JsonString(GbkToUtf8(ServerNameForIndex(serverIndex)))),
                     field("serverIndex", NumberToText(serverIndex)),
                     field("outcome", JsonString(OutcomeName(r.outcome))),
                     field("likes", NumberToText(r.likes)), field("power", r.power),
                     field("baseScore", NumberToText(r.scoreParts.baseScore)),
                     field("winRateBonus", NumberToText(r.scoreParts.winRateBonus)),
                     field("winsBonus", NumberToText(r.scoreParts.winsBonus)),
                     field("soloRank", NumberToText(r.ranks.soloRank)),
                     field("duoRank", NumberToText(r.ranks.duoRank)), "}\n"});
}

}  // namespace pelmora
