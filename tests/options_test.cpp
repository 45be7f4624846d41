// pelmora-cli's options table and the usage text hold the same options, and the table's rules
// decide which go together.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace pelmora {
namespace {

// Each option of the table is in the usage text, with its value's name; each option the usage
// text names is in the table.
TEST(Options, TableAndUsageTextAgree) {
  const std::string usage(kUsage);
  std::set<std::string> inTable;
  for (const OptionEntry& entry : kOptions) {
    inTable.insert(std::string(entry.name));
    const std::string written = entry.valueName.empty()
                                    ? std::string(entry.name)
                                    : std::string(entry.name) + " " + std::string(entry.valueName);
    EXPECT_NE(usage.find(written), std::string::npos) << written;
  }
  const std::regex option(R"(--[a-z][a-z-]*|(^|\s)--(\s|$))");
  std::set<std::string> inUsage;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it) {
    std::string name = it->str();
    name.erase(0, name.find('-'));
    name.erase(name.find_last_not_of(" \n") + 1);
    inUsage.insert(name);
  }
  EXPECT_EQ(inUsage, inTable);
}

TEST(Options, ModesAndValues) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  } cases[] = {
      {{"--json", "--jobs=3", "1", "a"}, ""},
      {{"--table", "--history-file", "h.csv", "--record", "1", "a"}, ""},
      {{"--history", "--table", "--since", "2026-12-01", "1"}, ""},
      {{"--table", "--svg", "c.svg", "1", "a"}, "--svg goes with --history"},
      {{"--table", "--last", "2", "1", "a"}, "--last goes with --history"},
      {{"--record", "--power-only", "--history-file", "h.csv", "1", "a"}, ""},
      {{"--history", "--last", "3", "--since=2026-12-01", "--svg", "-", "1", "a"}, ""},
      {{"--history", "--until", "2026-13-01", "1", "a"},
       "--until takes a date YYYY-MM-DD, not '2026-13-01'"},
      {{"--history", "--last", "x", "1", "a"}, "--last takes a number from 1 up, not 'x'"},
      {{"--jobs"}, "--jobs needs a value"},
      {{"--host=", "1", "a"}, "--host needs a value"},
      {{"--host", "a/b", "1", "a"}, "--host takes a host name or address and a port, not 'a/b'"},
      {{"--last", "2", "1", "a"}, "--last goes with --history"},
      {{"--history", "--power-only", "1", "a"}, "--history takes no --power-only"},
      {{"--history", "--record", "1", "a"}, "--history and --record do not go together"},
      {{"--list-servers", "1"}, "--list-servers takes no arguments but --json"},
      {{"--list-servers", "--json"}, ""},
      {{"--list-servers", "--jobs", "2"}, "--list-servers takes no arguments but --json"},
      // Any positive count; one past what a long long holds keeps every row all the same.
      {{"--history", "--last", "2000000000", "1", "a"}, ""},
      {{"--history", "--last", "99999999999999999999999", "1", "a"}, ""},
      {{"--history", "--last", "0", "1", "a"}, "--last takes a number from 1 up, not '0'"},
      {{"--history", "--last", "-3", "1", "a"}, "--last takes a number from 1 up, not '-3'"},
      {{"--history", "--last", "+3", "1", "a"}, "--last takes a number from 1 up, not '+3'"},
      // Real dates before 1970 are taken; before the first day local time is known, the range.
      {{"--history", "--since", "1900-01-01", "1", "a"}, ""},
      {{"--history", "--until", "1969-12-31", "1", "a"}, ""},
      {{"--history", "--since", "1601-01-01", "--until", "9999-12-31", "1", "a"}, ""},
      {{"--history", "--since", "1600-12-31", "1", "a"},
       "--since takes a date from 1601-01-01 to 9999-12-31, not '1600-12-31'"},
      {{"--history", "--until", "0001-01-01", "1", "a"},
       "--until takes a date from 1601-01-01 to 9999-12-31, not '0001-01-01'"},
      {{"--history", "--since", "1900-02-29", "1", "a"},
       "--since takes a date YYYY-MM-DD, not '1900-02-29'"},
      // Both would be standard output.
      {{"--history", "--json", "--svg", "-", "1", "a"}, "--json and --svg - do not go together"},
      {{"--history", "--svg", "-", "--json", "1", "a"}, "--json and --svg - do not go together"},
      {{"--history", "--json", "--svg", "c.svg", "1", "a"}, ""},
      {{"--help", "--last", "x"}, "--last takes a number from 1 up, not 'x'"},
      {{"--version", "--svg", "c.svg"}, ""},
      {{"--nope"}, "unknown option --nope"},
      // A name is the whole argument or is followed by '=': one running on into other letters
      // is no option of ours, with a value or without one.
      {{"--jobsx2", "1", "a"}, "unknown option --jobsx2"},
      {{"--jsonx", "1", "a"}, "unknown option --jsonx"},
      {{"--json=1", "1", "a"}, "unknown option --json=1"},
      {{"--job", "2", "1", "a"}, "unknown option --job"},
      {{"-hx"}, "unknown option -hx"},
      {{"-h"}, ""},
      // The history's limits and chart go with --history alone, as --last does.
      {{"--record", "--since", "2026-12-01", "1", "a"}, "--since goes with --history"},
      {{"--record", "--until", "2026-12-01", "1", "a"}, "--until goes with --history"},
      {{"--record", "--svg", "c.svg", "1", "a"}, "--svg goes with --history"},
      {{"--since", "2026-12-01", "1", "a"}, "--since goes with --history"},
      {{"--history-file", "h.csv", "1", "a"},
       "--history-file goes with --record, --history or --table"},
      {{"--record", "--jobs", "2", "--host", "h", "1", "a"}, ""},
      {{"--history", "--jobs", "2", "1", "a"}, "--history takes no --jobs"},
      // Each number at both ends of its range.
      {{"--jobs", "1", "1", "a"}, ""},
      {{"--jobs", "16", "1", "a"}, ""},
      {{"--jobs", "0", "1", "a"}, "--jobs takes a number from 1 to 16, not '0'"},
      {{"--jobs", "17", "1", "a"}, "--jobs takes a number from 1 to 16, not '17'"},
      {{"--history", "--last", "1", "1", "a"}, ""},
      {{"--history", "--last", "1000000000", "1", "a"}, ""},
      {{"--history", "--last", "1000000001", "1", "a"}, ""},
      {{"--history", "--last", "99999999999999999999999", "1", "a"}, ""},
      {{"--history", "--last", "0", "1", "a"}, "--last takes a number from 1 up, not '0'"},
      // Dates: real days of the Gregorian calendar, 1601 to 9999.
      {{"--history", "--since", "2028-02-29", "1", "a"}, ""},
      {{"--history", "--since", "2026-02-29", "1", "a"},
       "--since takes a date YYYY-MM-DD, not '2026-02-29'"},
      {{"--history", "--since", "1970-01-01", "1", "a"}, ""},
      {{"--history", "--since", "1969-12-31", "1", "a"}, ""},
      {{"--history", "--until", "2026-12-1", "1", "a"},
       "--until takes a date YYYY-MM-DD, not '2026-12-1'"},
      // SERVER and one NAME at least; "-" and "--" as arguments.
      {{"1"}, "expected SERVER and NAME"},
      {{"1", "-"}, ""},
      {{"1", "-", "-"}, "'-' (names from standard input) may be given once"},
      {{"--", "1", "--json"}, ""},
  };
  for (const auto& c : cases) {
    CliOptions options;
    const auto error = ParseOptions(c.args, options);
    EXPECT_EQ(error.value_or(""), c.error) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace pelmora
