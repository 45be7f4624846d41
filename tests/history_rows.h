// Rows of one name for the history's output tests: a full row, a power-only one, a rise and a
// fall, a day apart; and rows in memory given to the outputs as the file's would be.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/history_reader.h"
#include "history/history_row.h"
#include "history_view/history_text.h"
#include "history_view/row_stream.h"
#include "history_view/svg_chart.h"

namespace pelmora {

inline std::vector<HistoryRow> ThreeDays(const std::string& name) {
  return {
      {1796112000, "艾欧尼亚", name, 1368, 321, 1234, 56, 78, 15, 27},   // 2026-12-01T08:00:00Z
      {1796198400, "艾欧尼亚", name, 1380, {}, {}, {}, {}, {}, {}},      // 2026-12-02T08:00:00Z
      {1796284800, "艾欧尼亚", name, 1377, 330, 1250, 50, 77, 1024, 9},  // 2026-12-03T08:00:00Z
  };
}

// Rows (in time order) and their figures, as a scan of a file holding them gives.
class RowsInMemory final : public RowStream {
 public:
  explicit RowsInMemory(std::vector<HistoryRow> rows) : rows_(std::move(rows)) {
    std::optional<std::int64_t> before;
    for (const HistoryRow& row : rows_) {
      CountIntoFigures(figures_, row, before);
      before = row.power;
      figures_.places.push_back({row.time, 0});
    }
  }
  const HistoryRow* Next() override { return next_ < rows_.size() ? &rows_[next_++] : nullptr; }
  const NameRows& Figures() const override { return figures_; }

 private:
  std::vector<HistoryRow> rows_;
  NameRows figures_;
  std::size_t next_ = 0;
};

inline std::string HistoryText(std::string_view name, std::string_view server,
                               std::vector<HistoryRow> rows) {
  RowsInMemory stream(std::move(rows));
  std::string text;
  WriteHistoryText(name, server, stream, [&](std::string_view piece) { text += piece; });
  return text;
}

// The chart of named series of rows.
inline std::string ChartOf(
    std::string_view server,
    const std::vector<std::pair<std::string, std::vector<HistoryRow>>>& named) {
  std::vector<RowsInMemory> streams;
  streams.reserve(named.size());
  std::vector<const NameRows*> figures;
  for (const auto& [name, rows] : named) {
    streams.emplace_back(rows);
    figures.push_back(&streams.back().Figures());
  }
  const ChartSpan span = SpanOf(figures);
  std::vector<ChartSeries> series;
  for (std::size_t k = 0; k < named.size(); ++k) {
    series.push_back(ChartSeriesOf(named[k].first, streams[k], span));
  }
  return PowerChartSvg(server, span, series);
}

}  // namespace pelmora
