// The history file's columns: the one table of their names in the file's header, their keys in
// JSON and the row's members they hold; and where a file's header puts each of them. The writer,
// the reader and the JSON outputs all read it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/unicode.h"
#include "history/history_row.h"

namespace pelmora {

enum class HistoryColumn {
  kTime,
  kServer,
  kName,
  kPower,
  kLikes,
  kBaseScore,
  kWinRateBonus,
  kWinsBonus,
  kSoloRank,
  kDuoRank
};
inline constexpr std::size_t kHistoryColumnCount = 10;
// The columns from here on are the numbers a power-only lookup leaves empty.
inline constexpr std::size_t kFirstNumberColumn = static_cast<std::size_t>(HistoryColumn::kLikes);

struct HistoryColumnInfo {
  std::string_view csvName;
  std::string_view jsonKey;
  // The row's member for the columns a power-only lookup leaves empty; null for the first four.
  std::optional<int> HistoryRow::*number;
};

// In the order the file writes them. The keys are those of the lookup's JSON for the same things.
inline constexpr std::array<HistoryColumnInfo, kHistoryColumnCount> kHistoryColumns = {{
    {"time", "time", nullptr},
    {"server", "serverName", nullptr},  // the file keeps the display name
    {"name", "name", nullptr},
    {"power", "power", nullptr},
    {"likes", "likes", &HistoryRow::likes},
    {"base_score", "baseScore", &HistoryRow::baseScore},
    {"win_rate_bonus", "winRateBonus", &HistoryRow::winRateBonus},
    {"wins_bonus", "winsBonus", &HistoryRow::winsBonus},
    {"solo_rank", "soloRank", &HistoryRow::soloRank},
    {"duo_rank", "duoRank", &HistoryRow::duoRank},
}};

inline constexpr const HistoryColumnInfo& ColumnInfo(HistoryColumn column) {
  return kHistoryColumns[static_cast<std::size_t>(column)];
}

// The JSON keys of the server as every JSON output names it, beside the display name's
// (ColumnInfo(HistoryColumn::kServer).jsonKey): its value (电信一) and its index 1..24.
inline constexpr std::string_view kServerValueKey = "server";
inline constexpr std::string_view kServerIndexKey = "serverIndex";

// The header line's text: the names, comma-separated, without a line end.
std::string HistoryHeader();

// The file's first bytes: the UTF-8 byte order mark that lets spreadsheet programs read the names
// as UTF-8.
inline constexpr std::string_view kHistoryByteOrderMark = kUtf8ByteOrderMark;

// Where each column is among a record's fields, as a header line names them (in any order, other
// columns among them).
struct HistoryLayout {
  std::array<std::size_t, kHistoryColumnCount> field{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::size_t fieldCount = kHistoryColumnCount;  // the header's; a row must have as many

  // Whether the fields are this program's own: our columns, in our order, and no others.
  bool WritersOwn() const;
};

// The layout a header's fields give, or nothing when a column is missing or named twice (not a
// history file of ours). Names are compared without surrounding spaces, case ignored.
std::optional<HistoryLayout> ReadHistoryHeader(const std::vector<std::string_view>& fields);

}  // namespace pelmora
