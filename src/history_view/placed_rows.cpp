/*
 * Opens a history file, scans it for the query's names, and keeps a reader so that rows can be
 * read back later, one at a time, from their recorded places. PlaceHistory is the entry point;
 * LatestPowers and PlacedChartSvg build on it and read through PlacedRows. PlacedRows reads one
 * name's rows lazily and stops at the first failed read. A null input leaves every name empty and
 * no reader.
 */
#include "history_view/placed_rows.h"

#include <utility>

#include "history_view/svg_chart.h"

namespace pelmora {
namespace {

// Keeps the last `count` rows, and makes the figures those rows' own.
std::optional<std::string> KeepLast(NameRows& rows, std::size_t count, HistoryRowReader& reader) {
  // There is nothing to trim when count covers every row.
  if (rows.places.size() <= count) return std::nullopt;
  NameRows kept;
  // before carries the previous kept row's power, so the first kept row has no step; the jump from
  // a dropped row does not count in the figures.
  std::optional<std::int64_t> before;
  for (auto place = rows.places.end() - static_cast<std::ptrdiff_t>(count);
       place != rows.places.end(); ++place) {
    auto row = reader.Read(*place);
    if (!row) return row.problem();
    CountIntoFigures(kept, *row, before);
    before = row->power;
    kept.places.push_back(*place);
  }
  // The name's rows are replaced only after every read has succeeded; on a failure they stay as
  // they were.
  rows = std::move(kept);
  return std::nullopt;
}

}  // namespace

HistoryResult<PlacedHistory> PlaceHistory(const std::string& path, const HistoryQuery& query,
                                          std::optional<std::size_t> last) {
  using Result = HistoryResult<PlacedHistory>;
  auto input = OpenHistory(path);
  if (!input) return Result::Failure(input.problem());
  PlacedHistory placed;
  placed.input = std::move(*input);
  // Sized first so that each query name has an entry even when there is no input.
  placed.scan.names.resize(query.names.size());
  if (placed.input == nullptr) return placed;
  auto scanned = ScanHistory(*placed.input, query, path);
  if (!scanned) return Result::Failure(scanned.problem());
  placed.scan = std::move(*scanned);
  // The reader needs the layout the scan found, so it is built after the scan.
  placed.reader.emplace(*placed.input, placed.scan.layout, path);
  if (last) {
    for (NameRows& rows : placed.scan.names) {
      if (auto problem = KeepLast(rows, *last, *placed.reader)) return Result::Failure(*problem);
    }
  }
  return placed;
}

HistoryResult<std::vector<std::string>> HistoryNamesOn(const std::string& path,
                                                       const std::string& serverName) {
  auto input = OpenHistory(path);
  if (!input) return HistoryResult<std::vector<std::string>>::Failure(input.problem());
  if (*input == nullptr) return std::vector<std::string>();
  return NamesOnServer(**input, serverName, path);
}

HistoryResult<std::vector<std::optional<std::int64_t>>> LatestPowers(const std::string& path,
                                                                     const HistoryQuery& query) {
  using Result = HistoryResult<std::vector<std::optional<std::int64_t>>>;
  // A last of 1 trims each name to its newest row, so reading one row gives its power.
  auto placed = PlaceHistory(path, query, 1);
  if (!placed) return Result::Failure(placed.problem());
  std::vector<std::optional<std::int64_t>> powers(query.names.size());
  for (std::size_t k = 0; k < powers.size(); ++k) {
    if (placed->scan.names[k].places.empty()) continue;
    PlacedRows rows(*placed, k);
    const HistoryRow* row = rows.Next();
    // A null row for a name that has places means the read failed; the path is used when no
    // problem was recorded.
    if (row == nullptr) return Result::Failure(rows.problem().value_or(path));
    powers[k] = row->power;
  }
  return powers;
}

const HistoryRow* PlacedRows::Next() {
  // Once problem_ is set, every later call returns null, so the caller checks problem() after its
  // loop.
  if (next_ == rows_.places.size() || problem_) return nullptr;
  auto row = reader_.Read(rows_.places[next_++]);
  if (!row) {
    problem_ = row.problem();
    return nullptr;
  }
  // row_ is reused, so the returned pointer is valid only until the next call.
  row_ = std::move(*row);
  return &row_;
}

HistoryResult<std::string> PlacedChartSvg(PlacedHistory& history, const HistoryQuery& query,
                                          const std::vector<std::size_t>& shown,
                                          std::string_view serverName) {
  // The span is taken over all shown names first, so every series shares one axis.
  std::vector<const NameRows*> figures;
  for (const std::size_t k : shown) figures.push_back(&history.scan.names[k]);
  const ChartSpan span = SpanOf(figures);
  std::vector<ChartSeries> series;
  for (const std::size_t k : shown) {
    PlacedRows rows(history, k);
    series.push_back(ChartSeriesOf(query.names[k], rows, span));
    // ChartSeriesOf stops at the first null, whether from the end or a failure, so the problem is
    // checked afterwards.
    if (rows.problem()) return HistoryResult<std::string>::Failure(*rows.problem());
  }
  return PowerChartSvg(serverName, span, series);
}

}  // namespace pelmora
