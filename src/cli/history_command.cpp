#include "cli/history_command.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/history_json.h"
#include "cli/history_text.h"
#include "cli/options.h"
#include "cli/svg_chart.h"
#include "encoding/codepage.h"
#include "history/history_file.h"
#include "history/history_reader.h"
#include "servers/server_table.h"

namespace pelmora {
namespace {

std::string_view DisplayName(int serverIndex) {
  return kServers[static_cast<std::size_t>(serverIndex - 1)].displayName;
}

// The file at a UTF-8 path, written whole; the reason, naming it, when it could not be.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
  const std::u8string utf8(path.begin(), path.end());
  std::ofstream file(std::filesystem::path(utf8), std::ios::binary | std::ios::trunc);
  if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  if (!file) return path + ": " + std::strerror(errno);
  return std::nullopt;
}

std::string_view OptionValue(const std::vector<std::string>& args, std::size_t& i,
                             std::string_view option, std::optional<std::string>& error) {
  const std::string& arg = args[i];
  if (arg.size() > option.size()) return std::string_view(arg).substr(option.size() + 1);
  if (i + 1 == args.size()) {
    error = std::string(option) + " needs a file";
    return {};
  }
  return args[++i];
}

}  // namespace

bool ReadHistoryOption(const std::vector<std::string>& args, std::size_t& i,
                       HistoryOptions& options, std::optional<std::string>& error) {
  const std::string& arg = args[i];
  if (arg == "--record") {
    options.record = true;
    return true;
  }
  if (arg == "--history") {
    options.show = true;
    return true;
  }
  for (const auto& [option, target] :
       {std::pair<std::string_view, std::optional<std::string>*>{"--svg", &options.svgFile},
        {"--history-file", &options.historyFile}}) {
    if (arg != option && !(arg.starts_with(option) && arg[option.size()] == '=')) continue;
    const std::string_view value = OptionValue(args, i, option, error);
    if (!error && value.empty()) error = std::string(option) + " needs a file";
    *target = std::string(value);
    return true;
  }
  return false;
}

std::optional<std::string> CheckHistoryOptions(const HistoryOptions& options,
                                               std::string_view lookupOption) {
  if (options.record && options.show) return "--record and --history do not go together";
  if (options.svgFile && !options.show) return "--svg goes with --history";
  if (options.historyFile && !options.show && !options.record) {
    return "--history-file goes with --record or --history";
  }
  if (options.show && !lookupOption.empty()) {
    return "--history reads the history file and takes no " + std::string(lookupOption);
  }
  return std::nullopt;
}

std::optional<HistoryRow> LookupRow(std::int64_t time, int serverIndex, std::string_view name,
                                    const PlayerRecord& record, RecordedFields fields) {
  if (record.outcome != LookupOutcome::kFound) return std::nullopt;
  HistoryRow row;
  const std::string& power = record.power;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), row.power);
  if (error != std::errc() || end != power.data() + power.size()) return std::nullopt;
  row.time = time;
  row.server = DisplayName(serverIndex);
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

HistoryRecorder::HistoryRecorder(const std::optional<std::string>& historyFile) {
  std::string problem;
  path_ = HistoryPath(historyFile, problem);
  if (!path_) problems_.push_back(problem);
}

void HistoryRecorder::Record(int serverIndex, std::string_view name, const PlayerRecord& record,
                             RecordedFields fields) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const auto row = LookupRow(now.count(), serverIndex, name, record, fields);
  if (!row || !path_) return;
  const auto problem = AppendHistoryLines(*path_, HistoryLine(*row));
  if (!problem) return;
  const std::lock_guard lock(mutex_);
  if (std::find(problems_.begin(), problems_.end(), *problem) == problems_.end()) {
    problems_.push_back(*problem);
  }
}

bool HistoryRecorder::Finish(CliStreams& streams) {
  const std::lock_guard lock(mutex_);
  for (const std::string& problem : problems_) {
    streams.WriteErr("pelmora-cli: the history was not written: " + problem + "\n");
  }
  return problems_.empty();
}

int ShowHistory(const HistoryRequest& request, const HistoryOptions& options, CliStreams& streams) {
  std::string problem;
  const auto path = HistoryPath(options.historyFile, problem);
  if (!path) {
    streams.WriteErr("pelmora-cli: " + problem + "\n");
    return 1;
  }
  const std::string_view server = DisplayName(request.serverIndex);
  // Names are compared as given, in UTF-8 as the file holds them.
  std::vector<std::string> names;
  for (const Text& name : request.names) names.push_back(GbkToUtf8(name));
  HistoryRead read = ReadHistory(*path, server, names);
  if (!read.problem.empty()) {
    streams.WriteErr("pelmora-cli: the history cannot be read: " + read.problem + "\n");
    return 1;
  }
  if (read.skippedLines > 0) {
    streams.WriteErr("pelmora-cli: " + *path + ": skipped " + std::to_string(read.skippedLines) +
                     (read.skippedLines == 1 ? " line that is" : " lines that are") +
                     " not a valid row\n");
  }

  int status = 0;
  bool printed = false;
  std::vector<ChartSeries> series;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    std::vector<HistoryRow>& rows = read.rows[k];
    if (rows.empty()) {
      streams.WriteErr("pelmora-cli: no rows of '" + Shown(name) + "' on " + std::string(server) +
                       " in " + *path + "\n");
      status = 1;
      continue;
    }
    if (request.json) {
      streams.WriteOut(HistoryJsonLines(request.serverIndex, rows));
    } else {
      streams.WriteOut((printed ? "\n" : "") + HistoryText(name, server, rows));
    }
    printed = true;
    if (options.svgFile) {
      // Rows appended by processes that ran at once may be a second or so out of order.
      std::stable_sort(rows.begin(), rows.end(),
                       [](const HistoryRow& a, const HistoryRow& b) { return a.time < b.time; });
      series.push_back({name, std::move(rows)});
    }
  }
  if (options.svgFile && !series.empty()) {
    if (const auto failed = WriteWholeFile(*options.svgFile, PowerChartSvg(server, series))) {
      streams.WriteErr("pelmora-cli: the chart was not written: " + *failed + "\n");
      status = 1;
    }
  }
  return status;
}

}  // namespace pelmora
