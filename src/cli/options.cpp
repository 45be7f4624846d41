#include "cli/options.h"

#include <algorithm>
#include <limits>

#include "history/utc_time.h"
#include "messages/messages.h"
#include "text/text.h"

namespace pelmora {
namespace {

constexpr unsigned Modes(std::initializer_list<Mode> modes) {
  unsigned bits = 0;
  for (const Mode mode : modes) bits |= static_cast<unsigned>(mode);
  return bits;
}

constexpr unsigned kAnyMode =
    Modes({Mode::kLookup, Mode::kRecord, Mode::kHistory, Mode::kListServers});
constexpr unsigned kLookups = Modes({Mode::kLookup, Mode::kRecord});

const OptionEntry* Find(std::string_view arg) {
  for (const OptionEntry& entry : kOptions) {
    if (arg == entry.name || (!entry.shortName.empty() && arg == entry.shortName)) return &entry;
    if (!entry.valueName.empty() && arg.size() > entry.name.size() && arg.starts_with(entry.name) &&
        arg[entry.name.size()] == '=') {
      return &entry;
    }
  }
  return nullptr;
}

// The option that chooses the mode: "--record" for Mode::kRecord.
std::string_view ModeOption(Mode mode) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.selects == mode && mode != Mode::kLookup) return entry.name;
  }
  return "";
}

// The earliest and latest days --since and --until take: local midnight is known on every platform
// from the first (Windows counts its times from 1601) to the last the history's time form writes.
constexpr LocalDate kFirstDate{1601, 1, 1};
constexpr LocalDate kLastDate{9999, 12, 31};

std::string DateText(const LocalDate& date) {
  char text[11];
  PutDigits(text, date.year, 4);
  text[4] = text[7] = '-';
  PutDigits(text + 5, date.month, 2);
  PutDigits(text + 8, date.day, 2);
  return std::string(text, 10);
}

// A count of one or more in decimal digits; a count larger than a long long holds keeps every
// row all the same, so it is taken as the largest. Nothing for anything else.
std::optional<long long> PositiveCount(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  long long count = 0;
  for (const char digit : text) {
    const int value = digit - '0';
    if (count > (std::numeric_limits<long long>::max() - value) / 10) {
      return std::numeric_limits<long long>::max();
    }
    count = count * 10 + value;
  }
  if (count == 0) return std::nullopt;
  return count;
}

std::string Refused(const OptionEntry& entry, std::string_view value, std::string_view takes) {
  return Fill(Translate("{option} takes {what}, not '{value}'"),
              {{"option", entry.name}, {"what", takes}, {"value", Shown(value)}});
}

// --since or --until: a real date local time is known for; the usage error otherwise.
std::optional<std::string> ApplyDate(const OptionEntry& entry, std::string_view value,
                                     CliOptions& options) {
  const auto date = ParseLocalDate(value);
  if (!date) return Refused(entry, value, Translate("a date YYYY-MM-DD"));
  if (date->year < kFirstDate.year) {
    return Refused(entry, value,
                   Fill(Translate("a date from {first} to {last}"),
                        {{"first", DateText(kFirstDate)}, {"last", DateText(kLastDate)}}));
  }
  (entry.id == OptionId::kSince ? options.since : options.until) = std::string(value);
  return std::nullopt;
}

// Stores the option's value; the usage error of a value out of its range.
std::optional<std::string> Apply(const OptionEntry& entry, std::string_view value,
                                 CliOptions& options) {
  switch (entry.id) {
    case OptionId::kHelp:
      options.help = true;
      break;
    case OptionId::kVersion:
      options.version = true;
      break;
    case OptionId::kListServers:
    case OptionId::kRecord:
    case OptionId::kHistory:
    case OptionId::kEndOfOptions:
      break;
    case OptionId::kPowerOnly:
      options.powerOnly = true;
      break;
    case OptionId::kJson:
      options.json = true;
      break;
    case OptionId::kTable:
      options.table = true;
      break;
    case OptionId::kHost:
      if (value.find_first_of("/?#@ \t\r\n") != std::string_view::npos) {
        return Refused(entry, value, Translate("a host name or address and a port"));
      }
      options.host = value;
      break;
    case OptionId::kJobs:
      options.jobs = SmallNumber(value, kMostJobs);
      if (*options.jobs == 0) {
        return Refused(
            entry, value,
            Fill(Translate("a number from 1 to {most}"), {{"most", NumberToText(kMostJobs)}}));
      }
      break;
    case OptionId::kLast:
      options.last = PositiveCount(value);
      if (!options.last) return Refused(entry, value, Translate("a number from 1 up"));
      break;
    case OptionId::kSince:
    case OptionId::kUntil:
      return ApplyDate(entry, value, options);
    case OptionId::kHistoryFile:
      options.historyFile = std::string(value);
      break;
    case OptionId::kSvg:
      options.svgFile = std::string(value);
      break;
  }
  return std::nullopt;
}

std::string NotTogether(std::string_view option, std::string_view other) {
  return Fill(Translate("{option} and {other} do not go together"),
              {{"option", option}, {"other", other}});
}

// The usage error of options given in a mode that takes none of them, or with options they do
// not go with, or of missing or doubled arguments; nothing when they go together.
std::optional<std::string> CheckTogether(const CliOptions& options,
                                         const std::vector<const OptionEntry*>& given) {
  const auto mode = static_cast<unsigned>(options.mode);
  for (const OptionEntry* entry : given) {
    if ((entry->modes & mode) != 0) continue;
    // A lookup's table reads the history for its changes.
    if (entry->id == OptionId::kHistoryFile && options.table) continue;
    if (options.mode == Mode::kListServers) {
      return Translate("--list-servers takes no arguments but --json");
    }
    if ((entry->modes & static_cast<unsigned>(Mode::kLookup)) == 0) {
      // The table's mode names are literals, so each ends in a NUL as Translate needs.
      return Fill(Translate("{option} goes with {modes}"),
                  {{"option", entry->name}, {"modes", Translate(entry->modeNames.data())}});
    }
    return Fill(Translate("{mode} takes no {option}"),
                {{"mode", ModeOption(options.mode)}, {"option", entry->name}});
  }
  if (options.json && options.svgFile == kToOutput) {
    // Both would be standard output, and the chart in place of the rows leaves no JSON to give.
    return NotTogether("--json", "--svg -");
  }
  if (options.mode == Mode::kListServers) {
    if (!options.positional.empty())
      return Translate("--list-servers takes no arguments but --json");
    return std::nullopt;
  }
  if (options.table && (options.json || options.powerOnly)) {
    return NotTogether("--table", options.json ? "--json" : "--power-only");
  }
  // --history with a server alone shows every name with rows there.
  if (options.positional.empty() ||
      (options.positional.size() < 2 && options.mode != Mode::kHistory)) {
    return Translate("expected SERVER and NAME");
  }
  if (std::count(options.positional.begin() + 1, options.positional.end(), kFromInput) > 1) {
    return Translate("'-' (names from standard input) may be given once");
  }
  return std::nullopt;
}

}  // namespace

const std::array<OptionEntry, 16> kOptions = {{
    {OptionId::kHelp, "--help", "-h", "", kAnyMode, ""},
    {OptionId::kVersion, "--version", "-V", "", kAnyMode, ""},
    {OptionId::kListServers, "--list-servers", "", "", Modes({Mode::kListServers}), "",
     Mode::kListServers},
    {OptionId::kRecord, "--record", "", "", Modes({Mode::kRecord}), "", Mode::kRecord},
    {OptionId::kHistory, "--history", "", "", Modes({Mode::kHistory}), "", Mode::kHistory},
    {OptionId::kHost, "--host", "", "HOST[:PORT]", kLookups, ""},
    {OptionId::kPowerOnly, "--power-only", "", "", kLookups, ""},
    {OptionId::kJson, "--json", "", "", kLookups | Modes({Mode::kHistory, Mode::kListServers}), ""},
    {OptionId::kTable, "--table", "", "", kLookups | Modes({Mode::kHistory}), ""},
    {OptionId::kJobs, "--jobs", "", "N", kLookups, ""},
    {OptionId::kHistoryFile, "--history-file", "", "FILE", Modes({Mode::kRecord, Mode::kHistory}),
     Translatable("--record, --history or --table")},
    {OptionId::kSvg, "--svg", "", "FILE", Modes({Mode::kHistory}), "--history"},
    {OptionId::kLast, "--last", "", "N", Modes({Mode::kHistory}), "--history"},
    {OptionId::kSince, "--since", "", "DATE", Modes({Mode::kHistory}), "--history"},
    {OptionId::kUntil, "--until", "", "DATE", Modes({Mode::kHistory}), "--history"},
    {OptionId::kEndOfOptions, "--", "", "", kAnyMode, ""},
}};

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, CliOptions& options) {
  bool optionsEnded = false;
  std::vector<const OptionEntry*> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.positional.push_back(arg);
      continue;
    }
    const OptionEntry* entry = Find(arg);
    if (entry == nullptr)
      return Fill(Translate("unknown option {option}"), {{"option", Shown(arg)}});
    if (entry->id == OptionId::kEndOfOptions) optionsEnded = true;
    std::string_view value;
    if (!entry->valueName.empty()) {
      if (arg.size() > entry->name.size()) {
        value = std::string_view(arg).substr(entry->name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) {
        return Fill(Translate("{option} needs a value"), {{"option", entry->name}});
      }
    }
    if (auto error = Apply(*entry, value, options)) return error;
    const Mode mode = entry->selects;
    if (mode != Mode::kLookup) {
      if (options.mode != Mode::kLookup && options.mode != mode) {
        return NotTogether(ModeOption(options.mode), entry->name);
      }
      options.mode = mode;
    }
    given.push_back(entry);
  }
  if (options.help || options.version) return std::nullopt;
  return CheckTogether(options, given);
}

std::optional<LocalDate> ParseLocalDate(std::string_view text) {
  // The history's own time form holds the date checks: digits, months, leap days.
  const auto midnight = ParseUtcTime(std::string(text) + "T00:00:00Z");
  if (!midnight) return std::nullopt;
  const CivilDate date = CivilFromDays(*midnight / kSecondsPerDay);
  return LocalDate{static_cast<int>(date.year), static_cast<int>(date.month),
                   static_cast<int>(date.day)};
}

std::string_view UsageText() {
  return CurrentMessageLanguage() == MessageLanguage::kChinese ? kChineseUsage : kUsage;
}

int UsageError(CliStreams& streams, std::string_view message) {
  streams.WriteErr(MessageLine(message) +
                   Translate("Try 'pelmora-cli --help' for more information.") + "\n");
  return 2;
}

}  // namespace pelmora
