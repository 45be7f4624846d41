#include "cli/cli.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/version.h"
#include "controls/memory_controls.h"
#include "encoding/codepage.h"
#include "encoding/codepage_rules.h"
#include "lookup/player.h"
#include "lookup/profile_host.h"
#include "query/query_command.h"
#include "query/report.h"
#include "servers/server_list.h"
#include "servers/server_table.h"
#include "text/hex_digit.h"

namespace pelmora {
namespace {

constexpr std::string_view kUsage =
    "usage: pelmora-cli [--host HOST[:PORT]] [--power-only] [--json] SERVER NAME\n"
    "       pelmora-cli --list-servers\n"
    "       pelmora-cli --help | --version\n"
    "\n"
    "Looks up a player's combat power on the profile service and prints the report.\n"
    "SERVER is a server index 1..24, a display name (艾欧尼亚) or a server value (电信一).\n"
    "-- ends the options, so a NAME may begin with '-': pelmora-cli 1 -- -Ash-\n"
    "Exit status: 0 found, 1 lookup failed, 2 usage or input error.\n";

// The display names as the window's server box gets them.
TextList DisplayNames() {
  MemoryControls window;
  LoadServerList(window);
  return window.lists[Control::组合框1].items;
}

// An argument as an error message repeats it: each byte of a sequence that is not UTF-8, and
// each control byte, written as \xHH, so the message stays UTF-8 and prints as one line.
std::string Shown(std::string_view arg) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(arg.data());
  const auto* const end = p + arg.size();
  while (p < end) {
    bool valid = false;
    const std::size_t length = Utf8SequenceLength(p, end, valid);
    if (valid && (*p >= 0x20 && *p != 0x7F)) {
      out.append(reinterpret_cast<const char*>(p), length);
    } else {
      for (std::size_t k = 0; k < length; ++k) {
        out += "\\x";
        out += HexDigit(p[k] >> 4);
        out += HexDigit(p[k]);
      }
    }
    p += length;
  }
  return out;
}

struct Options {
  std::string host{kProfileHost};
  bool powerOnly = false;
  bool json = false;
  bool listServers = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;
};

// The usage error for bad arguments, or nothing.
std::optional<std::string> Parse(const std::vector<std::string>& args, Options& options) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version" || arg == "-V") {
      options.version = true;
    } else if (arg == "--list-servers") {
      options.listServers = true;
    } else if (arg == "--power-only") {
      options.powerOnly = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--host" || arg.rfind("--host=", 0) == 0) {
      if (arg == "--host" && i + 1 == args.size()) return "--host needs a value";
      options.host = arg == "--host" ? args[++i] : arg.substr(7);
      if (options.host.empty() || options.host.find_first_of("/?#@ \t\r\n") != std::string::npos) {
        return "not a host: '" + Shown(options.host) + "'";
      }
    } else {
      return "unknown option " + Shown(arg);
    }
  }
  if (options.help || options.version) return std::nullopt;
  if (options.listServers) {
    if (!options.positional.empty() || options.json || options.powerOnly) {
      return "--list-servers takes no other arguments";
    }
    return std::nullopt;
  }
  if (options.positional.size() != 2) return "expected SERVER and NAME";
  return std::nullopt;
}

// The server index of a SERVER argument: 1..24 (leading zeros allowed), a display name or a
// server value; 0 if none.
int ServerIndex(const std::string& server) {
  if (!server.empty() &&
      std::all_of(server.begin(), server.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::string_view digits =
        std::string_view(server).substr(std::min(server.find_first_not_of('0'), server.size()));
    const int index = digits.size() <= 2 ? TextToInt(digits) : 0;
    return index >= 1 && index <= kServerCount ? index : 0;
  }
  const Text wanted = Utf8ToGbk(server);
  const TextList names = DisplayNames();
  for (int i = 1; i <= TextListCount(names); ++i) {
    if (TextListItem(names, i) == wanted) return i;
  }
  for (int i = 1; i <= kServerCount; ++i) {
    if (ServerNameForIndex(i) == wanted) return i;
  }
  return 0;
}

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
  }
  return "no-response";
}

std::string Json(std::string_view name, int serverIndex, const PlayerRecord& r) {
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

int UsageError(CliOutput& output, std::string_view message) {
  output.err = ConcatText({"pelmora-cli: ", message, "\n", kUsage});
  return 2;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliOutput& output) {
  Options options;
  if (const auto error = Parse(args, options)) return UsageError(output, *error);
  if (options.help) {
    output.out = kUsage;
    return 0;
  }
  if (options.version) {
    output.out = ConcatText({"pelmora-cli ", kVersion, "\n"});
    return 0;
  }
  if (options.listServers) {
    for (const Text& name : DisplayNames()) output.out += GbkToUtf8(name) + "\n";
    return 0;
  }

  const std::string& server = options.positional[0];
  const std::string& nameUtf8 = options.positional[1];
  const int serverIndex = ServerIndex(server);
  if (serverIndex == 0) return UsageError(output, "unknown server '" + Shown(server) + "'");
  const Text name = Utf8ToGbk(nameUtf8);
  if (name.empty()) return UsageError(output, std::string(kEmptyNameMessage));
  if (GbkToUtf8(name) != nameUtf8) {
    return UsageError(output, "the name '" + Shown(nameUtf8) + "' has characters GBK cannot hold");
  }

  const PlayerRecord record = QueryPlayer(
      serverIndex, name, options.powerOnly ? 1 : 0, [] { return true; }, options.host);
  if (options.json) {
    output.out = Json(name, serverIndex, record);
  } else {
    const auto layout = options.powerOnly ? ReportLayout::kPowerOnly : ReportLayout::kFull;
    output.out = UnixLines(GbkToUtf8(BuildReport(name, record, layout)));
  }
  return record.outcome == LookupOutcome::kFound ? 0 : 1;
}

}  // namespace pelmora
