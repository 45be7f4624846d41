#include "history/history_row.h"

#include <charconv>
#include <limits>

namespace pelmora {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back (Howard
// Hinnant's algorithms): the conversion is the same on every platform, whatever its time zone
// or its C library's range.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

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

std::string OptionalNumber(const std::optional<int>& value) {
  return value ? std::to_string(*value) : std::string();
}

}  // namespace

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

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string HistoryLine(const HistoryRow& row) {
  std::string line = UtcTimeText(row.time);
  for (const std::string& field :
       {CsvField(row.server), CsvField(row.name), std::to_string(row.power),
        OptionalNumber(row.likes), OptionalNumber(row.baseScore), OptionalNumber(row.winRateBonus),
        OptionalNumber(row.winsBonus), OptionalNumber(row.soloRank), OptionalNumber(row.duoRank)}) {
    line += ',';
    line += field;
  }
  line += "\r\n";
  return line;
}

std::optional<std::vector<std::string>> SplitCsvRecord(std::string_view record) {
  std::vector<std::string> fields(1);
  std::size_t i = 0;
  while (i < record.size()) {
    std::string& field = fields.back();
    if (record[i] == '"' && field.empty()) {
      // A quoted field: up to the quote that is not doubled, which must end the field.
      bool closed = false;
      for (++i; i < record.size(); ++i) {
        if (record[i] != '"') {
          field += record[i];
        } else if (i + 1 < record.size() && record[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed || (i < record.size() && record[i] != ',')) return std::nullopt;
    } else {
      const std::size_t end = std::min(record.find(',', i), record.size());
      const std::string_view plain = record.substr(i, end - i);
      if (plain.find('"') != std::string_view::npos) return std::nullopt;
      field.assign(plain);
      i = end;
    }
    if (i < record.size()) {  // at a comma: another field follows
      fields.emplace_back();
      ++i;
    }
  }
  return fields;
}

std::optional<HistoryRow> ParseHistoryRecord(std::string_view record) {
  const auto fields = SplitCsvRecord(record);
  if (!fields || fields->size() != kHistoryFieldCount) return std::nullopt;
  const auto& f = *fields;
  HistoryRow row;
  const auto time = ParseUtcTime(f[0]);
  const auto power = WholeNumber(f[3], std::numeric_limits<std::int64_t>::min() / 2,
                                 std::numeric_limits<std::int64_t>::max() / 2);
  if (!time || !power) return std::nullopt;
  row.time = *time;
  row.server = f[1];
  row.name = f[2];
  row.power = *power;
  if (!ReadOptionalInt(f[4], row.likes) || !ReadOptionalInt(f[5], row.baseScore) ||
      !ReadOptionalInt(f[6], row.winRateBonus) || !ReadOptionalInt(f[7], row.winsBonus) ||
      !ReadOptionalInt(f[8], row.soloRank) || !ReadOptionalInt(f[9], row.duoRank)) {
    return std::nullopt;
  }
  return row;
}

}  // namespace pelmora
