// pelmora-cli --history --svg: a chart of power over time, one series a name, as an SVG picture
// of 800 × 400 that stays sharp at any zoom.
//
// The shape tools can rely on: each series is a <g class="series"> whose first child is a
// <title> holding the name; each row is a <circle> with data-time (the row's time as the file
// writes it) and data-power, holding a <title> shown on hover.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_row.h"

namespace pelmora {

struct ChartSeries {
  std::string name;
  std::vector<HistoryRow> rows;  // in time order; may be empty (no line, still in the legend)
};

std::string PowerChartSvg(std::string_view server, const std::vector<ChartSeries>& series);

}  // namespace pelmora
