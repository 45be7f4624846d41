/*
 * Lays out rows of text as aligned columns: AlignedTable measures each column's widest cell by
 * display width, then AppendAlignedLine pads every cell to that width.
 */
#include "history_view/text_table.h"

#include <algorithm>

#include "history_view/display_width.h"

namespace pelmora {

void AppendAlignedLine(std::string& out, std::span<const std::string> cells,
                       std::span<const int> widths, std::span<const Align> align) {
  const std::size_t start = out.size();
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) out.append(2, ' ');
    // A cell wider than its column gets no padding rather than a negative count.
    const auto fill = static_cast<std::size_t>(std::max(0, widths[c] - DisplayWidth(cells[c])));
    if (align[c] == Align::kRight) out.append(fill, ' ');
    out += cells[c];
    if (align[c] == Align::kLeft) out.append(fill, ' ');
  }
  // Trailing spaces are cut only from the line just appended, since start marks its beginning; an
  // all-space line shrinks to empty. Left-aligned "a" and "" in widths 3 and 2 give "a" and six
  // spaces, cut to "a".
  const std::size_t end = out.find_last_not_of(' ');
  out.resize(end == std::string::npos || end < start ? start : end + 1);
  out += '\n';
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows,
                         std::span<const Align> align) {
  std::vector<int> widths(align.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
  }
  std::string out;
  for (const auto& row : rows) AppendAlignedLine(out, row, widths, align);
  return out;
}

std::string ChangeText(std::int64_t change) {
  return change > 0 ? "+" + std::to_string(change) : std::to_string(change);
}

std::string NumberText(const std::optional<int>& value) {
  return value ? std::to_string(*value) : std::string();
}

}  // namespace pelmora
