// pelmora-cli --history --svg: a chart of power over time, one series a name, as an SVG picture
// of 800 × 400 that stays sharp at any zoom. Its size does not grow with the rows: each series is
// drawn through at most one low and one high a pixel column.
//
// The shape tools can rely on: each series is a <g class="series"> whose first child is a
// <title> holding the name; a series of few rows marks each with a <circle> with data-time (the
// row's time as the file writes it) and data-power, holding a <title> shown on hover.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_row.h"
#include "history_view/row_stream.h"

namespace pelmora {

// The times and powers the chart spans.
struct ChartSpan {
  std::int64_t firstTime = 0;
  std::int64_t lastTime = 0;
  std::int64_t lowestPower = 0;
  std::int64_t highestPower = 0;
};

// The time axis: the span with room at both ends, and where a time falls on it.
struct TimeAxis {
  double low = 0;
  double high = 1;
  static TimeAxis Of(const ChartSpan& span);
  double X(double time) const;
};

// One name's rows as the chart draws them.
struct ChartSeries {
  struct Column {
    int x = 0;  // the pixel column, from the plot's left
    std::int64_t first = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool lowFirst = true;  // the low came before the high
  };
  std::string name;
  std::vector<Column> columns;    // in time order, one a pixel column that has rows
  std::vector<HistoryRow> marks;  // every row when there are few, else none
};

// The span of the series' rows, from the scan's figures (rows in time order).
ChartSpan SpanOf(const std::vector<const NameRows*>& figures);

// Reads the rows and keeps what the chart draws of them.
ChartSeries ChartSeriesOf(std::string name, RowStream& rows, const ChartSpan& span);

std::string PowerChartSvg(std::string_view server, const ChartSpan& span,
                          const std::vector<ChartSeries>& series);

}  // namespace pelmora
