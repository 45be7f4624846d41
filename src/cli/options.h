// pelmora-cli's arguments: the usage text, the options and the checks made before anything runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/history_command.h"
#include "lookup/profile_host.h"

namespace pelmora {

inline constexpr std::string_view kUsage =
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
