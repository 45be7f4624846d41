#include "cli/cli.h"

#include <algorithm>
#include <optional>

#include "cli/history_command.h"
#include "cli/history_recorder.h"
#include "cli/names.h"
#include "cli/options.h"
#include "cli/ordered_jobs.h"
#include "cli/output.h"
#include "cli/team_command.h"
#include "cli/version.h"
#include "encoding/codepage.h"
#include "lookup/player.h"
#include "messages/messages.h"
#include "net/fetch.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// Lookups that may run ahead of the first report not yet printed, per job: a slow answer holds
// up the printing of the reports after it, not the lookups, while what waits stays bounded by
// the jobs whatever the number of names.
constexpr std::size_t kWindowPerJob = 4;

// What one lookup prints, and what it found.
struct Printed {
  std::string text;
  PlayerRecord record;
};

Printed LookUp(const CliOptions& options, int serverIndex, const Text& name) {
  const PlayerRecord record = QueryPlayer(
      serverIndex, name, options.powerOnly ? 1 : 0, [] { return true; }, options.host);
  Printed printed;
  printed.record = record;
  if (options.table) return printed;
  if (options.json) {
    printed.text = ReportJson(name, serverIndex, record);
  } else {
    const auto layout = options.powerOnly ? ReportLayout::kPowerOnly : ReportLayout::kFull;
    printed.text = ReportText(name, record, layout);
  }
  return printed;
}

// Looks the names up, each report printed once it and all before it are done (so a long list
// shows progress), or the team's table at the end; whether every player was found.
bool LookUpAll(const CliOptions& options, int serverIndex, const std::vector<Text>& names,
               const std::vector<std::string>& utf8Names, HistoryRecorder* recorder,
               CliStreams& streams) {
  std::vector<std::optional<std::int64_t>> before;
  if (options.table) before = PowersBefore(serverIndex, utf8Names, options, streams);
  const auto jobs = static_cast<std::size_t>(options.jobs.value_or(kDefaultJobs));
  RaiseConnectionLimit();
  bool allFound = true;
  std::vector<PlayerRecord> records(options.table ? names.size() : 0);
  // A lookup's row is written with its report, in the names' order, so that an interrupted run
  // keeps the rows of exactly the reports it showed.
  const auto fields = options.powerOnly ? RecordedFields::kPowerOnly : RecordedFields::kFull;
  const auto record = [&](std::size_t k, const PlayerRecord& found) {
    if (recorder != nullptr) recorder->Record(serverIndex, utf8Names[k], found, fields);
  };
  RunInOrder(
      names.size(), JobLimits{jobs, jobs * kWindowPerJob},
      [&](std::size_t k) { return LookUp(options, serverIndex, names[k]); },
      [&](std::size_t k, Printed printed) {
        allFound = allFound && printed.record.outcome == LookupOutcome::kFound;
        if (options.table) {
          records[k] = std::move(printed.record);
          return;
        }
        if (k > 0 && !options.json) printed.text.insert(0, "\n");
        streams.WriteOutAfter([&] { record(k, printed.record); }, printed.text);
      });
  if (options.table) {
    streams.WriteOutAfter(
        [&] {
          for (std::size_t k = 0; k < records.size(); ++k) record(k, records[k]);
        },
        TeamTableText(serverIndex, utf8Names, records, before));
  }
  return allFound;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliStreams& streams) {
  CliOptions options;
  if (const auto error = ParseOptions(args, options)) return UsageError(streams, *error);
  if (options.json || options.svgFile == kToOutput) streams.KeepOutputUtf8();
  if (options.help) {
    streams.WriteOut(UsageText());
    return 0;
  }
  if (options.version) {
    streams.WriteOut(ConcatText({"pelmora-cli ", kVersion, "\n"}));
    return 0;
  }
  if (options.mode == Mode::kListServers) {
    streams.WriteOut(ServerList(options.json));
    return 0;
  }

  // SERVER in any of its forms: an index, a display name or a server value.
  const std::string& serverArgument = options.positional[0];
  const int serverIndex = ServerIndexNamed(serverArgument);
  if (serverIndex == 0) {
    return UsageError(
        streams, Fill(Translate("unknown server '{server}'"), {{"server", Shown(serverArgument)}}));
  }
  std::vector<Text> names;
  if (const auto error = ReadNames(options, streams, names)) return UsageError(streams, *error);
  std::vector<std::string> utf8Names;
  for (const Text& name : names) utf8Names.push_back(GbkToUtf8(name));
  std::optional<HistoryRecorder> recorder;
  if (options.mode == Mode::kRecord || options.mode == Mode::kHistory) {
    const HistoryPlace place = FindHistoryPlace(options, streams);
    if (place.usageError) return UsageError(streams, *place.usageError);
    if (options.mode == Mode::kHistory) {
      return !place.path
                 ? 1
                 : ShowHistory(serverIndex, std::move(utf8Names), options, *place.path, streams);
    }
    recorder.emplace(place.path);
  }

  const bool allFound =
      LookUpAll(options, serverIndex, names, utf8Names, recorder ? &*recorder : nullptr, streams);
  if (recorder && !recorder->Finish(streams)) return 1;
  return allFound ? 0 : 1;
}

}  // namespace pelmora
