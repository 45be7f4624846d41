// The chart's legend and the styles that tell its series apart: a line sample of each series'
// colour and dash with its name, shortened to fit, row after row inside the picture.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history_view/svg_chart.h"

namespace pelmora {

// The colour and dash pattern of series k: twenty-four series are told apart, then they repeat.
std::string_view SeriesColour(std::size_t k);
std::string_view SeriesDash(std::size_t k);

// One entry of the legend where it is drawn: the series' number (none for the line that says how
// many more there are), its text and its place.
struct LegendEntry {
  std::optional<std::size_t> series;
  std::string text;
  double x = 0;
  double baseline = 0;
};

// The legend's entries, a row after another as the width allows: a line sample and the name,
// shortened, for as many series as the styles tell apart, then how many more there are.
std::vector<LegendEntry> LegendEntries(const std::vector<ChartSeries>& series);

// The legend's SVG group.
std::string LegendMarkup(const std::vector<LegendEntry>& entries);

}  // namespace pelmora
