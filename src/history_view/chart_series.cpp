// What the chart keeps of a name's rows: a low and a high a pixel column, and the rows themselves
// when they are few, else the last row of each column.
#include <algorithm>
#include <limits>

#include "history_view/chart_layout.h"
#include "history_view/svg_chart.h"

namespace pelmora {

// Earliest and latest time and lowest and highest power over every shown name. A name with no rows
// adds nothing; if no name has rows, the result is value-initialized.
ChartSpan SpanOf(const std::vector<const NameRows*>& figures) {
  // Each field starts at the opposite extreme, so the first name with rows sets all four.
  ChartSpan span{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                 std::numeric_limits<std::int64_t>::max(),
                 std::numeric_limits<std::int64_t>::min()};
  for (const NameRows* rows : figures) {
    if (rows->places.empty()) continue;
    span.firstTime = std::min(span.firstTime, rows->places.front().time);
    span.lastTime = std::max(span.lastTime, rows->places.back().time);
    span.lowestPower = std::min(span.lowestPower, rows->lowestPower);
    span.highestPower = std::max(span.highestPower, rows->highestPower);
  }
  // A firstTime still above lastTime means no name had rows.
  if (span.firstTime > span.lastTime) return {};
  return span;
}

TimeAxis TimeAxis::Of(const ChartSpan& span) {
  auto first = static_cast<double>(span.firstTime);
  auto last = static_cast<double>(span.lastTime);
  // A single moment would give a zero-width axis and a division by zero in X, so it is widened by
  // kLoneMomentRoom on each side.
  if (first == last) {
    first -= chart::kLoneMomentRoom;
    last += chart::kLoneMomentRoom;
  }
  // kEndRoom times the span is added at each end, so the earliest and latest rows fall inside the
  // axis rather than on its ends.
  const double room = (last - first) * chart::kEndRoom;
  return {first - room, last + room};
}

double TimeAxis::X(double time) const {
  return chart::kPlotLeft + (time - low) / (high - low) * (chart::kPlotRight - chart::kPlotLeft);
}

ChartSeries ChartSeriesOf(std::string name, RowStream& rows, const ChartSpan& span) {
  ChartSeries series;
  series.name = std::move(name);
  // With at most kMostMarkedRows rows every row becomes a mark; otherwise only the last row of
  // each pixel column does.
  const bool marked = rows.Figures().places.size() <= chart::kMostMarkedRows;
  const TimeAxis axis = TimeAxis::Of(span);
  for (const HistoryRow* row = rows.Next(); row != nullptr; row = rows.Next()) {
    const auto x =
        std::clamp(static_cast<int>(axis.X(static_cast<double>(row->time)) - chart::kPlotLeft), 0,
                   chart::kPlotColumns - 1);
    const bool newColumn = series.columns.empty() || series.columns.back().x != x;
    if (newColumn) {
      // A new column starts with low and high both at this power and lowFirst true.
      series.columns.push_back({x, row->power, row->power, row->power, true});
    } else {
      ChartSeries::Column& column = series.columns.back();
      // lowFirst follows whichever extreme was set last: powers 5, 9, 3 in one column give high 9
      // with lowFirst true, then low 3 with lowFirst false.
      if (row->power < column.low) {
        column.low = row->power;
        column.lowFirst = false;
      }
      if (row->power > column.high) {
        column.high = row->power;
        column.lowFirst = true;
      }
    }
    // Without marking, a new column appends a mark and later rows in that column overwrite it,
    // leaving the column's last row.
    if (marked || newColumn) {
      series.marks.push_back(*row);
    } else {
      series.marks.back() = *row;
    }
  }
  return series;
}

}  // namespace pelmora
