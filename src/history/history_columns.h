// The history file's columns: the one table of their names in the file's header, their keys in
// JSON and the row's members they hold. The writer, the reader and the JSON output all read it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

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

struct HistoryColumnInfo {
  std::string_view csvName;
  std::string_view jsonKey;
  // The row's member for the columns a power-only lookup leaves empty; null for the first four.
  std::optional<int> HistoryRow::*number;
};

// In the order the file writes them.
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

// The header line's text: the names, comma-separated, without a line end.
std::string HistoryHeader();

// The file's first bytes: the UTF-8 byte order mark that lets spreadsheet programs read the names
// as UTF-8.
inline constexpr std::string_view kHistoryByteOrderMark = "\xEF\xBB\xBF";

}  // namespace pelmora
