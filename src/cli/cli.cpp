#include "cli/cli.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/ordered_jobs.h"
#include "cli/version.h"
#include "controls/memory_controls.h"
#include "encoding/codepage.h"
#include "encoding/codepage_rules.h"
#include "lookup/player.h"
#include "lookup/profile_host.h"
#include "net/fetch.h"
#include "query/query_command.h"
#include "query/report.h"
#include "servers/server_list.h"
#include "servers/server_table.h"
#include "text/hex_digit.h"

namespace pelmora {
namespace {

constexpr std::string_view kUsage =
    "usage: pelmora-cli [--host HOST[:PORT]] [--power-only] [--json] [--jobs N]\n"
    "                   SERVER NAME [NAME...]\n"
    "       pelmora-cli --list-servers\n"
    "       pelmora-cli --help | --version\n"
    "\n"
    "Looks up players' combat power on the profile service and prints the reports\n"
    "in the order of the names, an empty line between two; --json: one a line.\n"
    "SERVER is a server index 1..24, a display name (艾欧尼亚) or a server value (电信一).\n"
    "A NAME of - reads names from standard input, one a line.\n"
    "--jobs N looks up at most N names at once (1..16, default 6).\n"
    "-- ends the options, so a NAME may begin with '-': pelmora-cli 1 -- -Ash-\n"
    "Exit status: 0 all found, 1 a lookup failed, 2 usage or input error.\n";

// Lookups at once unless --jobs says otherwise, and the most it may ask for.
constexpr int kDefaultJobs = 6;
constexpr int kMostJobs = 16;
// Lookups that may run ahead of the first report not yet printed, per job: a slow answer holds
// up the printing of the reports after it, not the lookups, while what waits stays bounded by
// the jobs whatever the number of names.
constexpr std::size_t kWindowPerJob = 4;
constexpr std::string_view kFromInput = "-";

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
  std::optional<int> jobs;
  bool listServers = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;
};

// The value of a number argument written in digits alone (leading zeros allowed) when it lies in
// 1..most; 0 otherwise.
int SmallNumber(std::string_view text, int most) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const int value = digits.size() <= 2 ? TextToInt(digits) : 0;
  return value >= 1 && value <= most ? value : 0;
}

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
    } else if (arg == "--jobs" || arg.rfind("--jobs=", 0) == 0) {
      if (arg == "--jobs" && i + 1 == args.size()) return "--jobs needs a value";
      const std::string value = arg == "--jobs" ? args[++i] : arg.substr(7);
      options.jobs = SmallNumber(value, kMostJobs);
      if (*options.jobs == 0) {
        return ConcatText({"--jobs takes a number from 1 to ", NumberToText(kMostJobs), ", not '",
                           Shown(value), "'"});
      }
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
    if (!options.positional.empty() || options.json || options.powerOnly || options.jobs) {
      return "--list-servers takes no other arguments";
    }
    return std::nullopt;
  }
  if (options.positional.size() < 2) return "expected SERVER and NAME";
  if (std::count(options.positional.begin() + 1, options.positional.end(), kFromInput) > 1) {
    return "'-' (names from standard input) may be given once";
  }
  return std::nullopt;
}

// The server index of a SERVER argument: 1..24 (leading zeros allowed), a display name or a
// server value; 0 if none.
int ServerIndex(const std::string& server) {
  if (!server.empty() &&
      std::all_of(server.begin(), server.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return SmallNumber(server, kServerCount);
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
    case LookupOutcome::kIncomplete:
      return "incomplete";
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

int UsageError(CliStreams& streams, std::string_view message) {
  streams.WriteErr(ConcatText({"pelmora-cli: ", message, "\n", kUsage}));
  return 2;
}

// A NAME as it was given: an argument, or a line of standard input.
struct GivenName {
  std::string_view utf8;
  int inputLine = 0;  // counted from 1; 0 for an argument
};

// The names standard input holds: one a line, a line's final CR dropped, empty lines skipped. A
// UTF-8 byte order mark in front of the first (as Windows editors and PowerShell write them) is
// no part of it.
void AddInputNames(std::string_view input, std::vector<GivenName>& names) {
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  int line = 0;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view text = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    ++line;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (!text.empty()) names.push_back({text, line});
  }
}

// The name in GBK, or the usage error that refuses it.
std::optional<std::string> CheckName(const GivenName& given, Text& name) {
  if (given.utf8.empty()) return std::string(kEmptyNameMessage);
  name = Utf8ToGbk(given.utf8);
  if (GbkToUtf8(name) != given.utf8) {
    const std::string where =
        given.inputLine == 0 ? std::string()
                             : " on line " + std::to_string(given.inputLine) + " of standard input";
    return "the name '" + Shown(given.utf8) + "'" + where + " has characters GBK cannot hold";
  }
  return std::nullopt;
}

// Every NAME in GBK, standard input's in the place of the "-"; or the usage error that refuses
// the first bad one. Nothing is looked up before all of them are read and checked.
std::optional<std::string> ReadNames(const Options& options, CliStreams& streams,
                                     std::vector<Text>& names) {
  std::string input;
  std::vector<GivenName> given;
  for (std::size_t k = 1; k < options.positional.size(); ++k) {
    if (options.positional[k] == kFromInput) {
      input = streams.ReadInput();
      AddInputNames(input, given);
    } else {
      given.push_back({options.positional[k]});
    }
  }
  if (given.empty()) return "standard input holds no names";
  names.resize(given.size());
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (auto error = CheckName(given[k], names[k])) return error;
  }
  return std::nullopt;
}

// What one lookup prints, and whether it found the player.
struct Printed {
  std::string text;
  bool found = false;
};

Printed LookUp(const Options& options, int serverIndex, const Text& name) {
  const PlayerRecord record = QueryPlayer(
      serverIndex, name, options.powerOnly ? 1 : 0, [] { return true; }, options.host);
  Printed printed;
  printed.found = record.outcome == LookupOutcome::kFound;
  if (options.json) {
    printed.text = Json(name, serverIndex, record);
  } else {
    const auto layout = options.powerOnly ? ReportLayout::kPowerOnly : ReportLayout::kFull;
    printed.text = UnixLines(GbkToUtf8(BuildReport(name, record, layout)));
  }
  return printed;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliStreams& streams) {
  Options options;
  if (const auto error = Parse(args, options)) return UsageError(streams, *error);
  if (options.help) {
    streams.WriteOut(kUsage);
    return 0;
  }
  if (options.version) {
    streams.WriteOut(ConcatText({"pelmora-cli ", kVersion, "\n"}));
    return 0;
  }
  if (options.listServers) {
    std::string list;
    for (const Text& name : DisplayNames()) list += GbkToUtf8(name) + "\n";
    streams.WriteOut(list);
    return 0;
  }

  const std::string& server = options.positional[0];
  const int serverIndex = ServerIndex(server);
  if (serverIndex == 0) return UsageError(streams, "unknown server '" + Shown(server) + "'");
  std::vector<Text> names;
  if (const auto error = ReadNames(options, streams, names)) return UsageError(streams, *error);

  // Each report is printed once it and all before it are done, so a long list shows progress.
  const auto jobs = static_cast<std::size_t>(options.jobs.value_or(kDefaultJobs));
  AllowParallelFetches(static_cast<int>(std::min(jobs, names.size())));
  bool allFound = true;
  RunInOrder(
      names.size(), JobLimits{jobs, jobs * kWindowPerJob},
      [&](std::size_t k) { return LookUp(options, serverIndex, names[k]); },
      [&](std::size_t k, Printed printed) {
        allFound = allFound && printed.found;
        if (k > 0 && !options.json) printed.text.insert(0, "\n");
        streams.WriteOut(printed.text);
      });
  return allFound ? 0 : 1;
}

}  // namespace pelmora
