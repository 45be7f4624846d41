// One row of the power history (a found lookup) and its line in the history file: CSV as
// RFC 4180 writes it, UTF-8, the time in UTC. A file written on one platform reads the same on
// the other. The time's text form is written here and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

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

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back (Howard
// Hinnant's algorithms): the same on every platform, whatever its time zone or its C library's
// range.
struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
CivilDate CivilFromDays(std::int64_t days);

// "YYYY-MM-DDTHH:MM:SSZ" for seconds since the epoch; years 0..9999.
std::string UtcTimeText(std::int64_t seconds);
// The same text held in place, for writers of a row a line, which would otherwise allocate it.
inline constexpr std::size_t kUtcTimeTextSize = 20;
std::array<char, kUtcTimeTextSize> UtcTimeChars(std::int64_t seconds);
// The seconds of such a text, strictly in that form and a real date and time; nothing otherwise.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);

// ParseUtcTime and UtcTimeChars for rows a line: rows next to each other mostly fall on one day,
// so the last day's date is kept and, while it holds, only the time of day is worked out.
class UtcTimeReader {
 public:
  std::optional<std::int64_t> Seconds(std::string_view text);

 private:
  bool known_ = false;
  std::array<char, 11> date_{};  // "YYYY-MM-DDT" of the last time read
  std::int64_t dayStart_ = 0;    // its midnight
};
class UtcTimeWriter {
 public:
  std::array<char, kUtcTimeTextSize> Chars(std::int64_t seconds);

 private:
  bool known_ = false;
  std::int64_t day_ = 0;  // the day of text_, in days since the epoch
  std::array<char, kUtcTimeTextSize> text_{};
};

// A name as the file keeps it. One that begins with '=', '+', '-', '@', a tab or a CR would be
// taken for a formula by a spreadsheet that opens the file, so it is kept behind an apostrophe, as
// OWASP advises against CSV injection; so is one that begins with an apostrophe, so that the
// apostrophe read back is always the one added: "=1+1" -> "'=1+1", "'x" -> "''x".
std::string StoredName(std::string_view name);
// The name a stored one stands for: without the apostrophe StoredName adds.
std::string_view NameFromStored(std::string_view stored);

// The row's line, ending in CR LF, its fields in the columns' order.
std::string HistoryLine(const HistoryRow& row);

// Where each column is among a record's fields, as a header line names them (in any order, other
// columns among them).
struct HistoryLayout {
  std::array<std::size_t, 10> field{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // by HistoryColumn
  std::size_t fieldCount = 10;  // the header's; a row must have as many
};

// The layout a header's fields give, or nothing when a column is missing or named twice (not a
// history file of ours). Names are compared without surrounding spaces, case ignored.
std::optional<HistoryLayout> ReadHistoryHeader(const std::vector<std::string_view>& fields);

// The row the fields of a record hold, or nothing when it is not a valid row: fewer or more
// fields than the header, a time or a power that does not parse, a number field that is neither
// empty nor a whole number. The server and the name are UTF-8, or GBK where they are not.
std::optional<HistoryRow> RowFromFields(const std::vector<std::string_view>& fields,
                                        const HistoryLayout& layout);

// The row of one record (without its line end) in the columns' own order.
std::optional<HistoryRow> ParseHistoryRecord(std::string_view record);

}  // namespace pelmora
