// pelmora-cli's arguments: the options, the checks made before anything runs, and the usage text
// (kUsage, made from usage.txt).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/history_command.h"
#include "cli/usage.h"
#include "lookup/profile_host.h"

namespace pelmora {

// Lookups at once unless --jobs says otherwise, and the most it may ask for.
inline constexpr int kDefaultJobs = 6;
inline constexpr int kMostJobs = 16;
// The NAME that stands for the names on standard input.
inline constexpr std::string_view kFromInput = "-";

struct CliOptions {
  std::string host{kProfileHost};
  bool powerOnly = false;
  bool json = false;
  std::optional<int> jobs;
  bool listServers = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;  // SERVER, then the NAMEs
  HistoryOptions history;               // --record, --history, --svg, --history-file
};

// The usage error for bad arguments, or nothing.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, CliOptions& options);

// An argument as an error message repeats it: each byte of a sequence that is not UTF-8, and
// each control byte, written as \xHH, so the message stays UTF-8 and prints as one line.
std::string Shown(std::string_view arg);

// Writes the message and the usage text to standard error; gives the exit status 2.
int UsageError(CliStreams& streams, std::string_view message);

}  // namespace pelmora
