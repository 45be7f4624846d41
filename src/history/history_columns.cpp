/*
 * Builds the history header line from the column table and maps a file's header fields back to
 * those columns. ReadHistoryHeader trims and case-folds each field name, records the field index
 * of each column it matches, and gives up on a duplicate or a missing column. WritersOwn then
 * tells whether that mapping is the identity over exactly the ten fields.
 */
#include "history/history_columns.h"

#include <algorithm>

#include "text/text.h"

namespace pelmora {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Empty or all-space text gives an empty view, so a blank header field matches no column name.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace

std::string HistoryHeader() {
  std::string header;
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (!header.empty()) header += ',';
    header += column.csvName;
  }
  return header;
}

bool HistoryLayout::WritersOwn() const {
  if (fieldCount != kHistoryColumnCount) return false;
  for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
    if (field[c] != c) return false;
  }
  return true;
}

std::optional<HistoryLayout> ReadHistoryHeader(const std::vector<std::string_view>& fields) {
  HistoryLayout layout;
  layout.fieldCount = fields.size();
  std::array<bool, kHistoryColumnCount> found{};
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string_view name = Trimmed(fields[f]);
    for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
      if (!SameLetters(name, kHistoryColumns[c].csvName)) continue;
      // Only a column's second match returns nothing; a field matching no column is simply
      // skipped.
      if (found[c]) return std::nullopt;
      found[c] = true;
      layout.field[c] = f;
    }
  }
  if (std::find(found.begin(), found.end(), false) != found.end()) return std::nullopt;
  return layout;
}

}  // namespace pelmora
