/*
 * Turns each lookup into a history row and appends it at once, collecting the rows that could not
 * be written by their reason. Record may run on several threads: the append happens outside the
 * lock, and only the failure list is shared under mutex_. Finish is called after the last Record
 * and reports every collected reason.
 */
#include "cli/history_recorder.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "encoding/codepage.h"
#include "history/history_file.h"
#include "history/history_line.h"
#include "messages/messages.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// How many of the names whose rows failed a message lists; the count says how many more.
constexpr std::size_t kNamedFailures = 5;

// The row of a lookup completed at `time`, or nothing when the lookup did not find the player.
std::optional<HistoryRow> LookupRow(std::int64_t time, int serverIndex, std::string_view name,
                                    const PlayerRecord& record, RecordedFields fields) {
  // The power text must be a whole integer. "12345" parses, while "", "123a" or a value too large
  // for the field gives no row, and no failure is counted for it.
  if (record.outcome != LookupOutcome::kFound) return std::nullopt;
  HistoryRow row;
  const std::string& power = record.power;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), row.power);
  if (error != std::errc() || end != power.data() + power.size()) return std::nullopt;
  row.time = time;
  row.serverName = GbkToUtf8(ServerDisplayName(serverIndex));
  row.name = name;
  // A power-only lookup leaves the other fields unset, which the JSON output writes as nulls.
  if (fields == RecordedFields::kFull) {
    row.likes = record.likes;
    row.baseScore = record.scoreParts.baseScore;
    row.winRateBonus = record.scoreParts.winRateBonus;
    row.winsBonus = record.scoreParts.winsBonus;
    row.soloRank = record.ranks.soloRank;
    row.duoRank = record.ranks.duoRank;
  }
  return row;
}

}  // namespace

void HistoryRecorder::Record(int serverIndex, std::string_view name, const PlayerRecord& record,
                             RecordedFields fields) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const auto row = LookupRow(now.count(), serverIndex, name, record, fields);
  // Without a path nothing is appended or remembered, and Finish then returns false.
  if (!row || !path_) return;
  const auto appended = AppendHistoryRows(*path_, {*row});
  if (appended) return;
  const std::lock_guard lock(mutex_);
  // Failures are grouped by exact problem text, in first-seen order. Three rows failing for one
  // reason make a single Failure with rows 3.
  auto failure = std::find_if(failures_.begin(), failures_.end(),
                              [&](const Failure& f) { return f.problem == appended.problem(); });
  if (failure == failures_.end())
    failure = failures_.insert(failures_.end(), {appended.problem(), 0, {}});
  ++failure->rows;
  if (failure->names.size() < kNamedFailures) failure->names.push_back(Quoted(name));
}

bool HistoryRecorder::Finish(CliStreams& streams) {
  const std::lock_guard lock(mutex_);
  for (const Failure& failure : failures_) {
    std::vector<std::string> names = failure.names;
    // With rows 7 and five names kept, the list ends in "…" for the two not named.
    if (failure.rows > static_cast<long long>(names.size())) names.push_back("…");
    const char* message =
        TranslateCount("the history was not written: {problem} ({count} row, of {names})",
                       "the history was not written: {problem} ({count} rows, of {names})",
                       static_cast<unsigned long>(failure.rows));
    streams.WriteErr(MessageLine(Fill(message, {{"problem", failure.problem},
                                                {"count", std::to_string(failure.rows)},
                                                {"names", ListOf(names)}})));
  }
  return path_ && failures_.empty();
}

}  // namespace pelmora
