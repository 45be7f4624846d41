#include "cli/history_command.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "encoding/codepage.h"
#include "history/history_file.h"
#include "history/utc_time.h"
#include "history_view/history_clock.h"
#include "history_view/history_json.h"
#include "history_view/history_text.h"
#include "history_view/placed_rows.h"
#include "messages/messages.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// The file at a UTF-8 path, written whole; the reason, naming it, when it could not be.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
  const std::u8string utf8(path.begin(), path.end());
  std::ofstream file(std::filesystem::path(utf8), std::ios::binary | std::ios::trunc);
  if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  if (file) return std::nullopt;
  return path + ": " + LastSystemReason();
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

// The query of --history: the names (compared as given, in UTF-8 as the file holds them) on
// the server, from local midnight at the start of --since to local midnight after --until.
HistoryQuery QueryOf(const std::string& serverName, const std::vector<Text>& names,
                     const CliOptions& options) {
  HistoryQuery query;
  query.serverName = serverName;
  for (const Text& name : names) query.names.push_back(GbkToUtf8(name));
  const auto midnight = [](const std::string& date, int daysAfter) {
    const LocalDate day = *ParseLocalDate(date);
    const CivilDate at = CivilFromDays(DaysFromCivil(day.year, day.month, day.day) + daysAfter);
    return FromLocalTime({static_cast<int>(at.year), static_cast<int>(at.month),
                          static_cast<int>(at.day), 0, 0, 0, 0});
  };
  if (options.since) query.since = midnight(*options.since, 0);
  if (options.until) query.until = midnight(*options.until, 1);
  return query;
}

std::string SkippedMessage(const std::string& path, const HistoryScan& scan) {
  std::vector<std::string> lines;
  for (const long long line : scan.firstSkippedLines) lines.push_back(std::to_string(line));
  if (static_cast<std::size_t>(scan.skippedLines) > scan.firstSkippedLines.size()) {
    lines.push_back("…");
  }
  const char* message =
      TranslateCount("{file}: skipped {count} line that is not a row (line {lines})",
                     "{file}: skipped {count} lines that are not rows (lines {lines})",
                     static_cast<unsigned long>(scan.skippedLines));
  return MessageLine(Fill(
      message,
      {{"file", path}, {"count", std::to_string(scan.skippedLines)}, {"lines", ListOf(lines)}}));
}

// Which setting chose the history file, as a message says it: the command line, the variable
// (written as the platform's shells write it), or the platform's own place.
const char* HistoryChosenBy(const CliOptions& options) {
  if (options.historyFile) return Translate("named by --history-file");
  const char* variable = std::getenv("PELMORA_HISTORY_FILE");
  if (variable != nullptr && *variable != '\0') {
#ifdef _WIN32
    return Translate("named by %PELMORA_HISTORY_FILE%");
#else
    return Translate("named by $PELMORA_HISTORY_FILE");
#endif
  }
  return Translate("the default place, which --record makes");
}

}  // namespace

HistoryPlace FindHistoryPlace(const CliOptions& options, CliStreams& streams) {
  HistoryPlace place;
  const auto path = HistoryPath(options.historyFile);
  if (!path) {
    streams.WriteErr(MessageLine(
        Fill(Translate("{problem} (give --history-file FILE)"), {{"problem", path.problem()}})));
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

int ShowHistory(int serverIndex, const std::vector<Text>& names, const CliOptions& options,
                const std::string& path, CliStreams& streams) {
  const ServerLabels server{GbkToUtf8(ServerNameForIndex(serverIndex)),
                            GbkToUtf8(ServerDisplayName(serverIndex)), serverIndex};
  const HistoryQuery query = QueryOf(server.displayName, names, options);
  const auto cannotRead = [&](const std::string& problem) {
    streams.WriteErr(MessageLine(
        Fill(Translate("the history cannot be read: {problem}"), {{"problem", problem}})));
    return 1;
  };
  auto placed = PlaceHistory(path, query, options.last);
  if (!placed) return cannotRead(placed.problem());
  if (placed->input == nullptr) {
    streams.WriteErr(
        MessageLine(Fill(Translate("the history file {file} does not exist ({chosen})"),
                         {{"file", path}, {"chosen", HistoryChosenBy(options)}})));
    return 1;
  }
  if (placed->scan.skippedLines > 0) streams.WriteErr(SkippedMessage(path, placed->scan));
  int status = 0;
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (!placed->scan.names[k].places.empty()) {
      shown.push_back(k);
      continue;
    }
    streams.WriteErr(MessageLine(
        Fill(Translate("no rows of '{name}' on {server} in {file}"),
             {{"name", Shown(query.names[k])}, {"server", server.displayName}, {"file", path}})));
    status = 1;
  }

  const bool chartOnOutput = options.svgFile && *options.svgFile == kToOutput;
  const OutputSink write = [&](std::string_view piece) { streams.WriteOut(piece); };
  for (std::size_t n = 0; n < shown.size() && !chartOnOutput; ++n) {
    PlacedRows rows(*placed, shown[n]);
    if (options.json) {
      WriteHistoryJson(server, rows, write);
    } else {
      if (n > 0) streams.WriteOut("\n");
      WriteHistoryText(query.names[shown[n]], server.displayName, rows, write);
    }
    if (rows.problem()) return cannotRead(*rows.problem());
  }
  if (!options.svgFile || shown.empty()) return status;
  auto svg = PlacedChartSvg(*placed, query, shown, server.displayName);
  if (!svg) return cannotRead(svg.problem());
  if (chartOnOutput) {
    streams.WriteOut(*svg);
  } else if (const auto failed = WriteWholeFile(*options.svgFile, *svg)) {
    streams.WriteErr(MessageLine(
        Fill(Translate("the chart was not written: {problem}"), {{"problem", *failed}})));
    status = 1;
  }
  return status;
}

}  // namespace pelmora
