#include "history/history_row.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "encoding/codepage.h"
#include "encoding/codepage_rules.h"
#include "encoding/escaping.h"
#include "history/csv_fields.h"
#include "history/history_columns.h"

namespace pelmora {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

void AppendDigits(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// The value of `count` decimal digits at text[at], or -1 when one is not a digit.
int Digits(std::string_view text, std::size_t at, int count) {
  int value = 0;
  for (int k = 0; k < count; ++k) {
    const char c = text[at + k];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A whole decimal number, an optional minus sign in front, within [lowest, highest].
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t lowest,
                                        std::int64_t highest) {
  if (text.empty() || text[0] == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// An optional int field: empty is absent; anything else must be a whole 32-bit number.
bool ReadOptionalInt(std::string_view text, std::optional<int>& field) {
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
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::string UtcTimeText(std::int64_t seconds) {
  const std::int64_t days =
      seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
  const std::int64_t ofDay = seconds - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  std::string out;
  out.reserve(20);
  AppendDigits(out, date.year, 4);
  out += '-';
  AppendDigits(out, date.month, 2);
  out += '-';
  AppendDigits(out, date.day, 2);
  out += 'T';
  AppendDigits(out, ofDay / 3600, 2);
  out += ':';
  AppendDigits(out, ofDay / 60 % 60, 2);
  out += ':';
  AppendDigits(out, ofDay % 60, 2);
  out += 'Z';
  return out;
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
             kSecondsPerDay +
         hour * 3600 + minute * 60 + second;
}

std::string StoredName(std::string_view name) {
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
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string_view name = Trimmed(fields[f]);
    for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
      if (!SameLetters(name, kHistoryColumns[c].csvName)) continue;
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
