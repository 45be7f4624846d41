// One row of the power history (a found lookup) and its line in the history file: CSV as
// RFC 4180 writes it, UTF-8, the time in UTC. A file written on one platform reads the same on
// the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The file's first line, after the UTF-8 byte order mark that lets spreadsheet programs read the
// names as UTF-8.
inline constexpr std::string_view kHistoryByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kHistoryHeader =
    "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank";
inline constexpr int kHistoryFieldCount = 10;

struct HistoryRow {
  std::int64_t time = 0;  // seconds since 1970-01-01 00:00:00 UTC
  std::string server;     // the server's display name, UTF-8
  std::string name;       // the name as given, UTF-8
  std::int64_t power = 0;
  // What a power-only lookup does not read is absent; its fields in the file are empty.
  std::optional<int> likes;
  std::optional<int> baseScore;
  std::optional<int> winRateBonus;
  std::optional<int> winsBonus;
  std::optional<int> soloRank;
  std::optional<int> duoRank;

  bool operator==(const HistoryRow&) const = default;
};

// "YYYY-MM-DDTHH:MM:SSZ" for seconds since the epoch; years 0..9999.
std::string UtcTimeText(std::int64_t seconds);
// The seconds of such a text, strictly in that form and a real date and time; nothing otherwise.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);

// A field as RFC 4180 writes it: in double quotes, each quote doubled, when it holds a comma, a
// quote, a carriage return or a line feed; as it is otherwise.
std::string CsvField(std::string_view value);

// The row's line, ending in CR LF.
std::string HistoryLine(const HistoryRow& row);

// The fields of one record (without its line end), quotes undone; nothing when a quote is out
// of place (text after a closing quote, a field left open).
std::optional<std::vector<std::string>> SplitCsvRecord(std::string_view record);

// The row a record holds, or nothing when it is not a valid row: not ten fields, a time or a
// power that does not parse, a number field that is neither empty nor a whole number.
std::optional<HistoryRow> ParseHistoryRecord(std::string_view record);

}  // namespace pelmora
