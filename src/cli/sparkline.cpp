/*
 * Draws a series as one row of eight-level block characters: the values are averaged into at most
 * width columns, and each column's mean is placed between the lowest and highest of those means.
 */
#include "cli/sparkline.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelmora {

std::string Sparkline(const std::vector<std::int64_t>& values, std::size_t width) {
  static constexpr std::array<std::string_view, 8> kBlocks = {"▁", "▂", "▃", "▄",
                                                              "▅", "▆", "▇", "█"};
  if (values.empty() || width == 0) return {};
  const std::size_t columns = std::min(values.size(), width);
  std::vector<double> means(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    // Integer division splits the values evenly, e.g. 10 values in 4 columns take indexes 0–1,
    // 2–4, 5–6 and 7–9; since columns never exceeds values.size(), no column is empty and the
    // division below never divides by zero.
    const std::size_t first = c * values.size() / columns;
    const std::size_t last = (c + 1) * values.size() / columns;
    double sum = 0;
    for (std::size_t k = first; k < last; ++k) sum += static_cast<double>(values[k]);
    means[c] = sum / static_cast<double>(last - first);
  }
  const auto [lowest, highest] = std::minmax_element(means.begin(), means.end());
  const double span = *highest - *lowest;
  std::string line;
  for (const double mean : means) {
    // The highest mean scales to 8 and is held at 7, the last block; a flat series has no span and
    // draws level 3.
    const std::size_t level =
        span == 0 ? 3
                  : std::min<std::size_t>(7, static_cast<std::size_t>((mean - *lowest) / span * 8));
    line += kBlocks[level];
  }
  return line;
}

}  // namespace pelmora
