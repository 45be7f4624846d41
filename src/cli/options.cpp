#include "cli/options.h"

#include <algorithm>

#include "encoding/codepage_rules.h"
#include "text/hex_digit.h"
#include "text/text.h"

namespace pelmora {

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

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, CliOptions& options) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string> historyError;
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.positional.push_back(arg);
    } else if (ReadHistoryOption(args, i, options.history, historyError)) {
      if (historyError) return historyError;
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
    if (!options.positional.empty() || options.json || options.powerOnly || options.jobs ||
        options.history.Any()) {
      return "--list-servers takes no other arguments";
    }
    return std::nullopt;
  }
  const std::string_view lookupOption = options.powerOnly              ? "--power-only"
                                        : options.jobs                 ? "--jobs"
                                        : options.host != kProfileHost ? "--host"
                                                                       : "";
  if (auto error = CheckHistoryOptions(options.history, lookupOption)) return error;
  if (options.positional.size() < 2) return "expected SERVER and NAME";
  if (std::count(options.positional.begin() + 1, options.positional.end(), kFromInput) > 1) {
    return "'-' (names from standard input) may be given once";
  }
  return std::nullopt;
}

int UsageError(CliStreams& streams, std::string_view message) {
  streams.WriteErr(ConcatText({"pelmora-cli: ", message, "\n", kUsage}));
  return 2;
}

}  // namespace pelmora
