// Tables of text for a terminal: cells padded to their column's display width (a Chinese
// character takes two columns), two spaces between columns, no spaces at a line's end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pelmora {

enum class Align { kLeft, kRight };

// Appends the cells as one line ending in "\n", each padded to its column's width.
void AppendAlignedLine(std::string& out, std::span<const std::string> cells,
                       std::span<const int> widths, std::span<const Align> align);

// The lines of a whole table (the heading its first row), each column as wide as its widest
// cell.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows,
                         std::span<const Align> align);

// A change of power as the tables show it: +10, 0, -5.
std::string ChangeText(std::int64_t change);
// A number, or an empty cell for none.
std::string NumberText(const std::optional<int>& value);

}  // namespace pelmora
