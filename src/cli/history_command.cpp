/*
 * Carries out --history. ShowHistory resolves the server's labels, falls back to every name the
 * file holds on that server when none were given, bounds the query by local midnights and places
 * the matching rows with PlaceHistory. Names that have rows are written by WriteRows as text, JSON
 * Lines or one team table, unless the SVG chart goes to standard output in their place; the chart
 * is then built from the same placed rows. Problems go to standard error as message lines; a name
 * without rows, an unreadable history or an unwritten chart makes the status 1.
 */
#include "cli/history_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "encoding/codepage.h"
#include "history/history_file.h"
#include "history/utc_time.h"
#include "history_view/history_clock.h"
#include "history_view/history_json.h"
#include "history_view/history_text.h"
#include "history_view/placed_rows.h"
#include "history_view/team_table.h"
#include "messages/messages.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

// The file at a UTF-8 path, written whole; the reason, naming it, when it could not be.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
  // The bytes go through u8string so that std::filesystem reads the path as UTF-8, not in the
  // narrow code page.
  const std::u8string utf8(path.begin(), path.end());
  std::ofstream file(std::filesystem::path(utf8), std::ios::binary | std::ios::trunc);
  // Each step runs only while the stream is still good, so a failed open, write or close all end
  // at the reason; the close is checked so that a failure on the final flush is reported too.
  if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  if (file) return std::nullopt;
  return path + ": " + LastSystemReason();
}

// The query of --history: the names (compared as given, in UTF-8 as the file holds them) on
// the server, from local midnight at the start of --since to local midnight after --until.
HistoryQuery QueryOf(const std::string& serverName, std::vector<std::string> names,
                     const CliOptions& options) {
  HistoryQuery query{serverName, std::move(names)};
  // Works through day counts, so month and year ends roll over: with daysAfter 1 it gives local
  // midnight at the start of the following day. The parse result is dereferenced unchecked, so the
  // dates must already be valid.
  const auto midnight = [](const std::string& date, int daysAfter) {
    const LocalDate day = *ParseLocalDate(date);
    const CivilDate at = CivilFromDays(DaysFromCivil(day.year, day.month, day.day) + daysAfter);
    return FromLocalTime({static_cast<int>(at.year), static_cast<int>(at.month),
                          static_cast<int>(at.day), 0, 0, 0, 0});
  };
  if (options.since) query.since = midnight(*options.since, 0);
  // Midnight after the --until day, so that rows from that whole day fall before the bound.
  if (options.until) query.until = midnight(*options.until, 1);
  return query;
}

// Lists only the skipped line numbers the scan kept, with "…" when more were skipped: 12 skipped
// with 5 kept gives those five numbers and "…".
std::string SkippedMessage(const std::string& path, const HistoryScan& scan) {
  std::vector<std::string> lines;
  for (const long long line : scan.firstSkippedLines) lines.push_back(std::to_string(line));
  if (static_cast<std::size_t>(scan.skippedLines) > scan.firstSkippedLines.size()) {
    lines.push_back("…");
  }
  // TranslateCount picks the singular or the plural form by the count.
  const char* message =
      TranslateCount("{file}: skipped {count} line that is not a row (line {lines})",
                     "{file}: skipped {count} lines that are not rows (lines {lines})",
                     static_cast<unsigned long>(scan.skippedLines));
  return MessageLine(Fill(
      message,
      {{"file", path}, {"count", std::to_string(scan.skippedLines)}, {"lines", ListOf(lines)}}));
}

// The shown names' rows as text, JSON Lines or one table; the problem when the file could not be
// read again.
std::optional<std::string> WriteRows(PlacedHistory& placed, const HistoryQuery& query,
                                     const std::vector<std::size_t>& shown,
                                     const ServerLabels& server, const CliOptions& options,
                                     CliStreams& streams) {
  // Each piece goes straight to WriteOut, so a name's rows print as they are produced rather than
  // being gathered first.
  const OutputSink write = [&](std::string_view piece) { streams.WriteOut(piece); };
  std::vector<TeamHistory> team;
  for (std::size_t n = 0; n < shown.size(); ++n) {
    PlacedRows rows(placed, shown[n]);
    if (options.table) {
      team.push_back(TeamHistoryOf(query.names[shown[n]], rows));
    } else if (options.json) {
      WriteHistoryJson(server, rows, write);
    } else {
      // A blank line separates one name's text from the next.
      if (n > 0) streams.WriteOut("\n");
      WriteHistoryText(query.names[shown[n]], server.displayName, rows, write);
    }
    // Reading stops at the first name whose rows cannot be read again; rows already printed for
    // earlier names stay.
    if (rows.problem()) return rows.problem();
  }
  // The table is written once, after all names, and not at all when no name was shown.
  if (options.table && !team.empty()) {
    streams.WriteOut(TeamHistoryTable(server.displayName, std::move(team)));
  }
  return std::nullopt;
}

}  // namespace

int ShowHistory(int serverIndex, std::vector<std::string> names, const CliOptions& options,
                const std::string& path, CliStreams& streams) {
  const ServerLabels server{GbkToUtf8(ServerValue(serverIndex)),
                            GbkToUtf8(ServerDisplayName(serverIndex)), serverIndex};
  const auto cannotRead = [&](const std::string& problem) {
    streams.WriteErr(MessageLine(
        Fill(Translate("the history cannot be read: {problem}"), {{"problem", problem}})));
    return 1;
  };
  // With no names given, every name the file has on this server is used; a file with none is an
  // error.
  if (names.empty()) {
    auto onServer = HistoryNamesOn(path, server.displayName);
    if (!onServer) return cannotRead(onServer.problem());
    names = std::move(*onServer);
    if (names.empty()) {
      streams.WriteErr(MessageLine(Fill(Translate("no rows on {server} in {file}"),
                                        {{"server", server.displayName}, {"file", path}})));
      return 1;
    }
  }
  const HistoryQuery query = QueryOf(server.displayName, std::move(names), options);
  auto placed = PlaceHistory(path, query, options.last);
  if (!placed) return cannotRead(placed.problem());
  // A placement without input means the file is not there, which is reported along with how the
  // path was chosen rather than as a read error.
  if (placed->input == nullptr) {
    streams.WriteErr(
        MessageLine(Fill(Translate("the history file {file} does not exist ({chosen})"),
                         {{"file", path}, {"chosen", HistoryChosenBy(options)}})));
    return 1;
  }
  // Skipped lines are reported but leave the status unchanged.
  if (placed->scan.skippedLines > 0) streams.WriteErr(SkippedMessage(path, placed->scan));
  int status = 0;
  std::vector<std::size_t> shown;
  // Each name without rows is reported and sets status 1, but the others are still shown; shown
  // keeps their indices into query.names, in order.
  for (std::size_t k = 0; k < query.names.size(); ++k) {
    if (!placed->scan.names[k].places.empty()) {
      shown.push_back(k);
      continue;
    }
    streams.WriteErr(MessageLine(
        Fill(Translate("no rows of '{name}' on {server} in {file}"),
             {{"name", Shown(query.names[k])}, {"server", server.displayName}, {"file", path}})));
    status = 1;
  }
  // An SVG file of "-" puts the chart on standard output in place of the rows.
  const bool chartOnOutput = options.svgFile && *options.svgFile == kToOutput;
  if (!chartOnOutput) {
    if (auto problem = WriteRows(*placed, query, shown, server, options, streams)) {
      return cannotRead(*problem);
    }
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
