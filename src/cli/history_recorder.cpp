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

// The row of a lookup completed at `time`, or nothing when the lookup did not find the player.
std::optional<HistoryRow> LookupRow(std::int64_t time, int serverIndex, std::string_view name,
                                    const PlayerRecord& record, RecordedFields fields) {
  if (record.outcome != LookupOutcome::kFound) return std::nullopt;
  HistoryRow row;
  const std::string& power = record.power;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), row.power);
  if (error != std::errc() || end != power.data() + power.size()) return std::nullopt;
  row.time = time;
  row.serverName = GbkToUtf8(ServerDisplayName(serverIndex));
  row.name = name;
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
  if (!row || !path_) return;
  const auto appended = AppendHistoryLines(*path_, HistoryLine(*row));
  if (appended) return;
  const std::lock_guard lock(mutex_);
  if (std::find(problems_.begin(), problems_.end(), appended.problem()) == problems_.end()) {
    problems_.push_back(appended.problem());
  }
}

bool HistoryRecorder::Finish(CliStreams& streams) {
  const std::lock_guard lock(mutex_);
  for (const std::string& problem : problems_) {
    streams.WriteErr(MessageLine(
        Fill(Translate("the history was not written: {problem}"), {{"problem", problem}})));
  }
  return path_ && problems_.empty();
}

}  // namespace pelmora
