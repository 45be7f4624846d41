/*
 * Converts between history rows and their CSV text: fixed-width UTC time text, whole numbers, the
 * stored name with its guarding apostrophe, the header that places the columns, and rows from
 * split fields. Times go from seconds to days to a civil date through CivilFromDays, and back
 * through DaysFromCivil. UtcTimeReader and UtcTimeWriter keep the last day's date, so that a run
 * of rows on one day only reads or rewrites the time of day. ReadHistoryHeader gives the
 * HistoryLayout that RowFromFields then uses to find each column among a record's fields.
 */
#include "history/history_row.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "encoding/codepage.h"
#include "encoding/codepage_rules.h"
#include "encoding/escaping.h"
#include "history/csv_fields.h"
#include "history/history_columns.h"

namespace pelmora {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Writes `value` (0 <= value < 10^width) as `width` digits at `at`, zeros in front.
void PutDigits(char* at, std::int64_t value, int width) {
  // Fills from the last digit backward, dividing by 10 each step: value 7 at width 2 gives "07",
  // and 2024 at width 4 gives "2024".
  for (int k = width - 1; k >= 0; --k, value /= 10) at[k] = static_cast<char>('0' + value % 10);
}

// The value of the two decimal digits at text[at], or -1 when one is not a digit.
inline int TwoDigits(std::string_view text, std::size_t at) {
  // The difference is cast to unsigned, so a byte below '0' wraps to a large value, and the one
  // test <= 9 rejects characters on both sides of the digits.
  const auto high = static_cast<unsigned>(text[at] - '0');
  const auto low = static_cast<unsigned>(text[at + 1] - '0');
  return high <= 9 && low <= 9 ? static_cast<int>(high * 10 + low) : -1;
}

// The seconds of "HH:MM:SSZ" at the end of a time text of the right length, or nothing.
std::optional<std::int64_t> SecondsOfDay(std::string_view text) {
  // Positions follow YYYY-MM-DDTHH:MM:SSZ; every caller has checked the text is kUtcTimeTextSize
  // long, so these indexes are in range.
  if (text[13] != ':' || text[16] != ':' || text[19] != 'Z') return std::nullopt;
  const int hour = TwoDigits(text, 11);
  const int minute = TwoDigits(text, 14);
  const int second = TwoDigits(text, 17);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  // For example 13:05:09 gives 13*3600 + 5*60 + 9 = 47109.
  return hour * 3600 + minute * 60 + second;
}

// The days since the epoch of the day that holds `seconds`.
std::int64_t DaysOf(std::int64_t seconds) {
  // Rounds toward negative infinity, so a time before the epoch falls in its own day: -1 gives day
  // -1, where plain division would give day 0.
  return seconds >= 0 ? seconds / kSecondsPerDay
                      : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

bool IsLeapYear(int year) {
  // 2024 and 2000 are leap years; 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The caller must pass a month of 1 to 12, since it indexes the table.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A whole decimal number, an optional minus sign in front, within [lowest, highest]. Read digit
// by digit: a history of a million rows holds seven million of these.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t lowest,
                                        std::int64_t highest) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty()) return std::nullopt;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  constexpr auto kLargestMagnitude = std::uint64_t{1} << 63;  // of an int64, below zero
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value*10 + digit never wraps past the uint64 range and an
    // overlong run of digits is rejected.
    if (value > (kMost - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // The limit is 2^63 for a negative number and 2^63-1 for a positive one: "-9223372036854775808"
  // passes and "9223372036854775808" fails.
  if (value > (negative ? kLargestMagnitude : kLargestMagnitude - 1)) return std::nullopt;
  const auto number =
      negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
  if (number < lowest || number > highest) return std::nullopt;
  return number;
}

// An optional int field: empty is absent; anything else must be a whole 32-bit number.
bool ReadOptionalInt(std::string_view text, std::optional<int>& field) {
  // An empty field succeeds and leaves `field` untouched, so it stays absent.
  if (text.empty()) return true;
  const auto value =
      WholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!value) return false;
  field = static_cast<int>(*value);
  return true;
}

// The powers a row may hold: far past any real one, and such that the difference of two never
// overflows.
constexpr std::int64_t kLowestPower = std::numeric_limits<std::int64_t>::min() / 2;
constexpr std::int64_t kHighestPower = std::numeric_limits<std::int64_t>::max() / 2;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Only spaces are trimmed, not tabs; a field of spaces alone gives an empty name.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Each byte is cast to unsigned char, because tolower is undefined for negative values
           // other than EOF; outside ASCII, what compares equal depends on the current C locale.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  // Floor division for negative years, since C++ division truncates toward zero.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Months count from March (March 0, January 10), so (153*m + 2)/5 gives the days before month m:
  // January gives 306, and February, being last, needs no length.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 1970-01-01 traces to year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
  // 4*146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  // Floor division again, so that days before the first era still get a negative era.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February belong to the March-based year before, hence the +1; day 0 traces back to
  // 1970-01-01.
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::array<char, kUtcTimeTextSize> UtcTimeChars(std::int64_t seconds) {
  const std::int64_t days = DaysOf(seconds);
  const std::int64_t ofDay = seconds - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  // The separators are set once here; only the digit slots are overwritten below. Seconds -1 give
  // 1969-12-31T23:59:59Z.
  std::array<char, kUtcTimeTextSize> out{'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                                         'T', '0', '0', ':', '0', '0', ':', '0', '0', 'Z'};
  PutDigits(&out[0], date.year, 4);
  PutDigits(&out[5], date.month, 2);
  PutDigits(&out[8], date.day, 2);
  PutDigits(&out[11], ofDay / 3600, 2);
  PutDigits(&out[14], ofDay / 60 % 60, 2);
  PutDigits(&out[17], ofDay % 60, 2);
  return out;
}

std::string UtcTimeText(std::int64_t seconds) {
  const auto chars = UtcTimeChars(seconds);
  return std::string(chars.begin(), chars.end());
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  if (text.size() != kUtcTimeTextSize || text[4] != '-' || text[7] != '-' || text[10] != 'T') {
    return std::nullopt;
  }
  const int century = TwoDigits(text, 0);
  const int yearOfCentury = TwoDigits(text, 2);
  // A bad digit in either half makes the year -1, which the test below rejects.
  const int year = century < 0 || yearOfCentury < 0 ? -1 : century * 100 + yearOfCentury;
  const int month = TwoDigits(text, 5);
  const int day = TwoDigits(text, 8);
  const auto ofDay = SecondsOfDay(text);
  // DaysInMonth runs only after month has passed 1 to 12, since || stops at the first true test;
  // 2023-02-29 fails and 2024-02-29 passes.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || !ofDay) {
    return std::nullopt;
  }
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
             kSecondsPerDay +
         *ofDay;
}

std::optional<std::int64_t> UtcTimeReader::Seconds(std::string_view text) {
  // When the text starts with the date last parsed, only the time of day is read and added to that
  // day's start. Any other text takes the full parse, which refreshes the cached date only on
  // success.
  if (known_ && text.size() == kUtcTimeTextSize &&
      text.starts_with(std::string_view(date_.data(), date_.size()))) {
    const auto ofDay = SecondsOfDay(text);
    if (!ofDay) return std::nullopt;
    return dayStart_ + *ofDay;
  }
  const auto seconds = ParseUtcTime(text);
  if (seconds) {
    std::copy_n(text.begin(), date_.size(), date_.begin());
    // SecondsOfDay cannot fail here, because ParseUtcTime has just accepted the same text.
    dayStart_ = *seconds - *SecondsOfDay(text);
    known_ = true;
  }
  return seconds;
}

std::array<char, kUtcTimeTextSize> UtcTimeWriter::Chars(std::int64_t seconds) {
  const std::int64_t days = DaysOf(seconds);
  // The whole text is rebuilt only when the day changes: 86399 then 86400 rebuilds, while 86400
  // then 86401 rewrites the time digits alone.
  if (!known_ || days != day_) {
    text_ = UtcTimeChars(days * kSecondsPerDay);
    day_ = days;
    known_ = true;
  }
  const std::int64_t ofDay = seconds - days * kSecondsPerDay;
  PutDigits(&text_[11], ofDay / 3600, 2);
  PutDigits(&text_[14], ofDay / 60 % 60, 2);
  PutDigits(&text_[17], ofDay % 60, 2);
  return text_;
}

std::string StoredName(std::string_view name) {
  // A name starting with a character a spreadsheet could read as a formula, or with an apostrophe,
  // gets one apostrophe in front. NameFromStored strips exactly one, so "'x" is stored as "''x"
  // and comes back as "'x".
  if (!name.empty() && std::string_view("=+-@\t\r'").find(name.front()) != std::string_view::npos) {
    return "'" + std::string(name);
  }
  return std::string(name);
}

std::string_view NameFromStored(std::string_view stored) {
  return stored.starts_with('\'') ? stored.substr(1) : stored;
}

std::string HistoryHeader() {
  std::string header;
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (!header.empty()) header += ',';
    header += column.csvName;
  }
  return header;
}

// Writes the columns in kHistoryColumns order with CR LF; an absent number still gets its comma,
// leaving an empty field.
std::string HistoryLine(const HistoryRow& row) {
  std::string line = UtcTimeText(row.time);
  line += ',';
  line += CsvField(row.server);
  line += ',';
  line += CsvField(StoredName(row.name));
  line += ',';
  line += std::to_string(row.power);
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (column.number == nullptr) continue;
    line += ',';
    if (const std::optional<int>& value = row.*column.number) line += std::to_string(*value);
  }
  line += "\r\n";
  return line;
}

std::optional<HistoryLayout> ReadHistoryHeader(const std::vector<std::string_view>& fields) {
  HistoryLayout layout;
  layout.fieldCount = fields.size();
  std::array<bool, kHistoryColumnCount> found{};
  // Fields that match no column are still counted in fieldCount, so each record must have that
  // many fields too.
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string_view name = Trimmed(fields[f]);
    for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
      if (!SameLetters(name, kHistoryColumns[c].csvName)) continue;
      // A column named twice rejects the header, as does a column missing from it.
      if (found[c]) return std::nullopt;
      found[c] = true;
      layout.field[c] = f;
    }
  }
  if (std::find(found.begin(), found.end(), false) != found.end()) return std::nullopt;
  return layout;
}

std::optional<HistoryRow> RowFromFields(const std::vector<std::string_view>& fields,
                                        const HistoryLayout& layout) {
  // With a layout from ReadHistoryHeader, this size check keeps every index in layout.field within
  // the fields.
  if (fields.size() != layout.fieldCount) return std::nullopt;
  const auto field = [&](HistoryColumn column) -> std::string_view {
    return fields[layout.field[static_cast<std::size_t>(column)]];
  };
  const auto time = ParseUtcTime(field(HistoryColumn::kTime));
  const auto power = WholeNumber(field(HistoryColumn::kPower), kLowestPower, kHighestPower);
  if (!time || !power) return std::nullopt;
  HistoryRow row;
  row.time = *time;
  row.power = *power;
  // Only these two fields may hold more than ASCII; a line whose text in them is not UTF-8 was
  // saved as GBK (its commas and quotes are the same bytes either way).
  const std::string_view server = field(HistoryColumn::kServer);
  const std::string_view name = NameFromStored(field(HistoryColumn::kName));
  if (IsUtf8(server) && IsUtf8(name)) {
    row.server = server;
    row.name = name;
  } else {
    row.server = GbkToUtf8(server);
    row.name = GbkToUtf8(name);
  }
  for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
    const HistoryColumnInfo& column = kHistoryColumns[c];
    // One bad number in any number column rejects the whole row, not just that field.
    if (column.number != nullptr && !ReadOptionalInt(fields[layout.field[c]], row.*column.number)) {
      return std::nullopt;
    }
  }
  return row;
}

std::optional<HistoryRow> ParseHistoryRecord(std::string_view record) {
  CsvSplitter splitter;
  if (!splitter.Split(record)) return std::nullopt;
  return RowFromFields(splitter.fields(), HistoryLayout{});
}

}  // namespace pelmora
