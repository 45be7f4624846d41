/*
 * Turns a series of values, whose count is known ahead, into one line of eight block heights. Add
 * folds each value into its share's low and high, and Draw picks one value a share, then scales
 * the picked values between their own lowest and highest.
 */
#include "history_view/sparkline.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelmora {

Sparkline::Sparkline(std::size_t count, std::size_t width)
    : count_(count), cells_(std::min(count, width)) {}

void Sparkline::Add(std::int64_t value) {
  if (cells_.empty() || added_ >= count_) return;
  // The share is proportional: with 40 values and 16 cells, value 0 goes to cell 0, value 20 to
  // cell 8 and value 39 to cell 15, while values past count_ are dropped above.
  Cell& cell = cells_[added_ * cells_.size() / count_];
  ++added_;
  if (!cell.any) {
    cell = {value, value, true};
    return;
  }
  cell.low = std::min(cell.low, value);
  cell.high = std::max(cell.high, value);
}

std::string Sparkline::Draw() const {
  static constexpr std::array<std::string_view, 8> kBlocks = {"▁", "▂", "▃", "▄",
                                                              "▅", "▆", "▇", "█"};
  std::vector<const Cell*> filled;
  for (const Cell& cell : cells_) {
    if (cell.any) filled.push_back(&cell);
  }
  std::vector<std::int64_t> shown;
  for (std::size_t k = 0; k < filled.size(); ++k) {
    const Cell& cell = *filled[k];
    if (k == 0) {
      // Measured from the middle of the next share, in long double: the powers' sum may not fit
      // in 64 bits.
      const Cell& next = filled.size() > 1 ? *filled[1] : cell;
      const long double middle =
          (static_cast<long double>(next.low) + static_cast<long double>(next.high)) / 2;
      const auto away = [middle](std::int64_t v) {
        const long double d = static_cast<long double>(v) - middle;
        return d < 0 ? -d : d;
      };
      shown.push_back(away(cell.high) >= away(cell.low) ? cell.high : cell.low);
      continue;
    }
    const std::int64_t before = shown.back();
    const auto away = [before](std::int64_t v) { return v > before ? v - before : before - v; };
    shown.push_back(away(cell.high) >= away(cell.low) ? cell.high : cell.low);
  }
  if (shown.empty()) return {};
  const auto [lowest, highest] = std::minmax_element(shown.begin(), shown.end());
  const double span = static_cast<double>(*highest) - static_cast<double>(*lowest);
  std::string line;
  for (const std::int64_t value : shown) {
    const double share = (static_cast<double>(value) - static_cast<double>(*lowest)) / span;
    // Blocks are scaled to the picked values: of 10, 20 and 30, 10 gives ▁, 20 gives 0.5 × 8 = 4
    // (▅) and 30 gives 8, held to 7 (█); a flat series gets ▄.
    line += kBlocks[span == 0 ? 3 : std::min<std::size_t>(7, static_cast<std::size_t>(share * 8))];
  }
  return line;
}

}  // namespace pelmora
