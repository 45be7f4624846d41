#include "history_view/sparkline.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelmora {

Sparkline::Sparkline(std::size_t count, std::size_t width)
    : count_(count), cells_(std::min(count, width)) {}

void Sparkline::Add(std::int64_t value) {
  if (cells_.empty() || added_ >= count_) return;
  Cell& cell = cells_[added_ * cells_.size() / count_];
  ++added_;
  if (!cell.any) {
    cell = {value, value, false, true};
    return;
  }
  if (value < cell.low) {
    cell.low = value;
    cell.lowFirst = false;
  }
  if (value > cell.high) {
    cell.high = value;
    cell.lowFirst = true;
  }
}

std::string Sparkline::Draw() const {
  static constexpr std::array<std::string_view, 8> kBlocks = {"▁", "▂", "▃", "▄",
                                                              "▅", "▆", "▇", "█"};
  std::vector<std::int64_t> shown;
  for (const Cell& cell : cells_) {
    if (!cell.any) continue;
    if (shown.empty()) {
      shown.push_back(cell.lowFirst ? cell.high : cell.low == cell.high ? cell.low : cell.high);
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
    line += kBlocks[span == 0 ? 3 : std::min<std::size_t>(7, static_cast<std::size_t>(share * 8))];
  }
  return line;
}

}  // namespace pelmora
