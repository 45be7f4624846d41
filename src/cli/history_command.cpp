#include "cli/history_command.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "encoding/codepage.h"
#include "history/history_file.h"
#include "history/history_reader.h"
#include "history_view/history_clock.h"
#include "history_view/history_json.h"
#include "history_view/history_text.h"
#include "history_view/svg_chart.h"
#include "messages/messages.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// Output is handed on in pieces of about this size: one write a piece, not one a row.
constexpr std::size_t kPieceSize = 64 * 1024;

std::string DisplayName(int serverIndex) {
  return GbkToUtf8(ServerDisplayName(serverIndex));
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

// Whether two paths name one file: the same file on disk, or the same place when neither exists.
bool SamePlace(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  std::error_code error;
  const auto canonicalA =
      std::filesystem::weakly_canonical(std::u8string(a.begin(), a.end()), error);
  const auto canonicalB =
      std::filesystem::weakly_canonical(std::u8string(b.begin(), b.end()), error);
  return !error && canonicalA == canonicalB;
}

// The row of a lookup completed at `time`, or nothing when the lookup did not find the player.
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

// The UTC seconds of local midnight at the start of a date the options checked.
std::int64_t LocalMidnight(const std::string& date) {
  const LocalDate day = *ParseLocalDate(date);
  return FromLocalTime({day.year, day.month, day.day, 0, 0, 0, 0});
}

// The rows at a name's places, read again one at a time.
class PlacedRows final : public RowStream {
 public:
  PlacedRows(HistoryRowReader& reader, const NameRows& rows) : reader_(reader), rows_(rows) {}
  const HistoryRow* Next() override {
    if (next_ == rows_.places.size() || problem_) return nullptr;
    auto row = reader_.Read(rows_.places[next_++]);
    if (!row) {
      problem_ = row.problem();
      return nullptr;
    }
    row_ = std::move(*row);
    return &row_;
  }
  const NameRows& Figures() const override { return rows_; }
  const std::optional<std::string>& problem() const { return problem_; }

 private:
  HistoryRowReader& reader_;
  const NameRows& rows_;
  std::size_t next_ = 0;
  HistoryRow row_;
  std::optional<std::string> problem_;
};

// Keeps the last `count` rows, and makes the figures those rows' own.
std::optional<std::string> KeepLast(NameRows& rows, std::size_t count, HistoryRowReader& reader) {
  if (rows.places.size() <= count) return std::nullopt;
  NameRows kept;
  std::optional<std::int64_t> before;
  for (auto place = rows.places.end() - static_cast<std::ptrdiff_t>(count);
       place != rows.places.end(); ++place) {
    auto row = reader.Read(*place);
    if (!row) return row.problem();
    CountIntoFigures(kept, *row, before);
    before = row->power;
    kept.places.push_back(*place);
  }
  rows = std::move(kept);
  return std::nullopt;
}

std::string SkippedMessage(const std::string& path, const HistoryScan& scan) {
  std::string lines;
  for (const long long line : scan.firstSkippedLines) {
    lines += (lines.empty() ? "" : ", ") + std::to_string(line);
  }
  if (static_cast<std::size_t>(scan.skippedLines) > scan.firstSkippedLines.size()) lines += ", …";
  const char* message =
      TranslateCount("{file}: skipped {count} line that is not a row (line {lines})",
                     "{file}: skipped {count} lines that are not rows (lines {lines})",
                     static_cast<unsigned long>(scan.skippedLines));
  return "pelmora-cli: " +
         Fill(message,
              {{"file", path}, {"count", std::to_string(scan.skippedLines)}, {"lines", lines}}) +
         "\n";
}

}  // namespace

HistoryPlace FindHistoryPlace(const CliOptions& options, CliStreams& streams) {
  HistoryPlace place;
  const auto path = HistoryPath(options.historyFile);
  if (!path) {
    streams.WriteErr(
        "pelmora-cli: " +
        Fill(Translate("{problem} (give --history-file FILE)"), {{"problem", path.problem()}}) +
        "\n");
    return place;
  }
  if (streams.WritesTo(*path)) {
    place.usageError = Fill(Translate("standard output or standard error is the history file "
                                      "{file}; write them elsewhere"),
                            {{"file", *path}});
  } else if (options.svgFile && *options.svgFile != kToOutput &&
             SamePlace(*options.svgFile, *path)) {
    place.usageError = Fill(Translate("--svg names the history file {file}; name another file"),
                            {{"file", *path}});
  }
  place.path = *path;
  return place;
}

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
    streams.WriteErr(
        "pelmora-cli: " +
        Fill(Translate("the history was not written: {problem}"), {{"problem", problem}}) + "\n");
  }
  return path_ && problems_.empty();
}

int ShowHistory(int serverIndex, const std::vector<Text>& names, const CliOptions& options,
                const std::string& path, CliStreams& streams) {
  const ServerLabels server{GbkToUtf8(ServerValue(serverIndex)), DisplayName(serverIndex),
                            serverIndex};
  HistoryQuery query;
  query.server = server.displayName;
  // Names are compared as given, in UTF-8 as the file holds them.
  for (const Text& name : names) query.names.push_back(GbkToUtf8(name));
  if (options.since) query.since = LocalMidnight(*options.since);
  if (options.until) {
    const LocalDate day = *ParseLocalDate(*options.until);
    const CivilDate next = CivilFromDays(DaysFromCivil(day.year, day.month, day.day) + 1);
    query.until = FromLocalTime({static_cast<int>(next.year), static_cast<int>(next.month),
                                 static_cast<int>(next.day), 0, 0, 0, 0});
  }
  const auto cannotRead = [&](const std::string& problem) {
    streams.WriteErr(
        "pelmora-cli: " +
        Fill(Translate("the history cannot be read: {problem}"), {{"problem", problem}}) + "\n");
    return 1;
  };

  auto input = OpenHistory(path);
  if (!input) return cannotRead(input.problem());
  HistoryScan scan;
  scan.names.resize(names.size());
  if (*input != nullptr) {
    auto scanned = ScanHistory(**input, query, path);
    if (!scanned) return cannotRead(scanned.problem());
    scan = std::move(*scanned);
  }
  if (scan.skippedLines > 0) streams.WriteErr(SkippedMessage(path, scan));

  std::optional<HistoryRowReader> reader;
  if (*input != nullptr) reader.emplace(**input, scan.layout, path);
  int status = 0;
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < names.size(); ++k) {
    NameRows& rows = scan.names[k];
    if (options.last) {
      if (auto problem = KeepLast(rows, static_cast<std::size_t>(*options.last), *reader)) {
        return cannotRead(*problem);
      }
    }
    if (rows.places.empty()) {
      streams.WriteErr(
          "pelmora-cli: " +
          Fill(Translate("no rows of '{name}' on {server} in {file}"),
               {{"name", Shown(query.names[k])}, {"server", server.displayName}, {"file", path}}) +
          "\n");
      status = 1;
      continue;
    }
    shown.push_back(k);
  }

  const bool chartOnOutput = options.svgFile && *options.svgFile == kToOutput;
  const OutputSink write = [&](std::string_view piece) { streams.WriteOut(piece); };
  for (std::size_t n = 0; n < shown.size() && !chartOnOutput; ++n) {
    PlacedRows rows(*reader, scan.names[shown[n]]);
    if (options.json) {
      std::string lines;
      HistoryJsonWriter json(server);
      for (const HistoryRow* row = rows.Next(); row != nullptr; row = rows.Next()) {
        json.Append(lines, *row);
        if (lines.size() >= kPieceSize) {
          streams.WriteOut(lines);
          lines.clear();
        }
      }
      if (!lines.empty()) streams.WriteOut(lines);
    } else {
      if (n > 0) streams.WriteOut("\n");
      WriteHistoryText(query.names[shown[n]], server.displayName, rows, write);
    }
    if (rows.problem()) return cannotRead(*rows.problem());
  }
  if (options.svgFile && !shown.empty()) {
    std::vector<const NameRows*> figures;
    for (const std::size_t k : shown) figures.push_back(&scan.names[k]);
    const ChartSpan span = SpanOf(figures);
    std::vector<ChartSeries> series;
    for (const std::size_t k : shown) {
      PlacedRows rows(*reader, scan.names[k]);
      series.push_back(ChartSeriesOf(query.names[k], rows, span));
      if (rows.problem()) return cannotRead(*rows.problem());
    }
    const std::string svg = PowerChartSvg(server.displayName, span, series);
    if (chartOnOutput) {
      streams.WriteOut(svg);
    } else if (const auto failed = WriteWholeFile(*options.svgFile, svg)) {
      streams.WriteErr(
          "pelmora-cli: " +
          Fill(Translate("the chart was not written: {problem}"), {{"problem", *failed}}) + "\n");
      status = 1;
    }
  }
  return status;
}

}  // namespace pelmora
