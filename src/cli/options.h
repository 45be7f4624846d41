// pelmora-cli's arguments: the one table of its options, their parsing and the checks made
// before anything runs, and the usage text (made from usage.txt and usage.zh_CN.txt).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_streams.h"
#include "cli/usage.h"
#include "encoding/escaping.h"
#include "lookup/profile_host.h"

namespace pelmora {

// Lookups at once unless --jobs says otherwise, and the most it may ask for.
inline constexpr int kDefaultJobs = 6;
inline constexpr int kMostJobs = 16;
// The NAME that stands for the names on standard input.
inline constexpr std::string_view kFromInput = "-";
// The --svg FILE that stands for standard output.
inline constexpr std::string_view kToOutput = "-";

// What a run does; each option says in which of them it may be given.
enum class Mode : unsigned {
  kLookup = 1,
  kRecord = 2,
  kHistory = 4,
  kListServers = 8,
};

enum class OptionId {
  kHelp,
  kVersion,
  kListServers,
  kRecord,
  kHistory,
  kHost,
  kPowerOnly,
  kJson,
  kTable,
  kJobs,
  kHistoryFile,
  kSvg,
  kLast,
  kSince,
  kUntil,
  kEndOfOptions,
};

struct OptionEntry {
  OptionId id;
  std::string_view name;         // "--jobs"
  std::string_view shortName;    // "-h", or empty
  std::string_view valueName;    // what its value is called in the usage text; empty: none
  unsigned modes;                // the Modes it may be given in
  std::string_view modeNames;    // those modes as the error names them
  Mode selects = Mode::kLookup;  // the mode the option itself chooses, if any
};

// Every option of pelmora-cli. --help and --version go with anything and end the run.
extern const std::array<OptionEntry, 16> kOptions;

struct CliOptions {
  Mode mode = Mode::kLookup;
  std::string host{kProfileHost};
  bool powerOnly = false;
  bool json = false;
  bool table = false;  // --table: the names as one table ranked by power
  std::optional<int> jobs;
  bool help = false;
  bool version = false;
  std::optional<std::string> historyFile;  // --history-file FILE
  std::optional<std::string> svgFile;      // --svg FILE; "-" is standard output
  std::optional<long long> last;           // --last N
  std::optional<std::string> since;        // --since DATE, checked as a local date
  std::optional<std::string> until;        // --until DATE
  std::vector<std::string> positional;     // SERVER, then the NAMEs
};

// The usage error for bad arguments, or nothing.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, CliOptions& options);

// A local date "YYYY-MM-DD" as year, month, day; nothing when it is not a real date.
struct LocalDate {
  int year;
  int month;
  int day;
};
std::optional<LocalDate> ParseLocalDate(std::string_view text);

// An argument as an error message repeats it (ShownBytes).
inline std::string Shown(std::string_view arg) {
  return ShownBytes(arg);
}

// What --help prints: the usage text in the messages' language.
std::string_view UsageText();

// Writes the message and a pointer to --help to standard error, as GNU tools do, so the error
// stays on a small terminal's screen; gives the exit status 2.
int UsageError(CliStreams& streams, std::string_view message);

}  // namespace pelmora
