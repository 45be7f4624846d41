#include "history/row_parser.h"

#include <cstdint>
#include <limits>

#include "encoding/codepage.h"
#include "encoding/escaping.h"
#include "encoding/unicode.h"
#include "history/local_time.h"

namespace pelmora {
namespace {

// So many decimal digits never overflow an int64, and stay within the powers a row may hold.
constexpr std::size_t kSafeDigits = 18;

// The powers a row may hold: far past any real one, and such that the difference of two never
// overflows.
constexpr std::int64_t kLowestPower = std::numeric_limits<std::int64_t>::min() / 2;
constexpr std::int64_t kHighestPower = std::numeric_limits<std::int64_t>::max() / 2;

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
    if (value > (kMost - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value > (negative ? kLargestMagnitude : kLargestMagnitude - 1)) return std::nullopt;
  const auto number =
      negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
  if (number < lowest || number > highest) return std::nullopt;
  return number;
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

// One walk over a bare record, field by field.
class Walk {
 public:
  explicit Walk(std::string_view record) : record_(record) {}

  // The next `length` bytes as a field; false when a comma or the end does not follow them.
  bool Fixed(std::size_t length, std::string_view& text) {
    if (record_.size() - at_ < length) return false;
    text = record_.substr(at_, length);
    at_ += length;
    return at_ == record_.size() || record_[at_] == ',' ? Next() : false;
  }

  // The text up to the next comma (which is passed) or the record's end; false at a quote.
  bool Text(std::string_view& text) {
    const std::size_t start = at_;
    for (; at_ < record_.size(); ++at_) {
      const char c = record_[at_];
      if (c == ',') break;
      if (c == '"') return false;
    }
    text = record_.substr(start, at_ - start);
    return Next();
  }

  // A whole number up to the next comma or the end: '-'? and 1 to 18 digits; `present` is false
  // for an empty field.
  bool Number(std::int64_t& value, bool& present) {
    const std::size_t start = at_;
    const bool negative = at_ < record_.size() && record_[at_] == '-';
    if (negative) ++at_;
    std::int64_t magnitude = 0;
    const std::size_t digitsStart = at_;
    for (; at_ < record_.size() && record_[at_] != ','; ++at_) {
      const auto digit = static_cast<unsigned>(record_[at_] - '0');
      if (digit > 9 || at_ - digitsStart == kSafeDigits) return false;
      magnitude = magnitude * 10 + digit;
    }
    present = at_ > start;
    if (present && at_ == digitsStart) return false;  // a lone '-'
    value = negative ? -magnitude : magnitude;
    return Next();
  }

  // Whether the last field was passed.
  bool AtEnd() const { return passedLast_; }

 private:
  // Past the comma; the record's end is passed once, after its last field.
  bool Next() {
    if (at_ < record_.size()) {
      ++at_;
      return true;
    }
    if (passedLast_) return false;
    passedLast_ = true;
    return true;
  }

  std::string_view record_;
  std::size_t at_ = 0;
  bool passedLast_ = false;
};

}  // namespace

RowParser::RowParser(const HistoryLayout& layout)
    : layout_(layout), writersOwn_(layout.WritersOwn()) {}

std::optional<HistoryRow> RowParser::Row(std::string_view record) {
  if (writersOwn_) {
    if (auto row = BareRow(record)) return row;
  }
  if (!splitter_.Split(record)) return std::nullopt;
  return RowOfFields(splitter_.fields());
}

const std::vector<std::string_view>* RowParser::Fields(std::string_view record) {
  return splitter_.Split(record) ? &splitter_.fields() : nullptr;
}

std::optional<HistoryRow> RowParser::RowOfFields(const std::vector<std::string_view>& fields) {
  if (fields.size() != layout_.fieldCount) return std::nullopt;
  const auto field = [&](HistoryColumn column) -> std::string_view {
    return fields[layout_.field[static_cast<std::size_t>(column)]];
  };
  auto time = times_.Seconds(field(HistoryColumn::kTime));
  if (!time) {
    // A time a spreadsheet wrote back in its own form, in the local time it showed.
    if (const auto local = ParseSpreadsheetTime(field(HistoryColumn::kTime))) {
      time = FromLocalTime(*local);
    }
  }
  const auto power = WholeNumber(field(HistoryColumn::kPower), kLowestPower, kHighestPower);
  if (!time || !power) return std::nullopt;
  HistoryRow row;
  row.time = *time;
  row.power = *power;
  for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
    const HistoryColumnInfo& column = kHistoryColumns[c];
    if (column.number != nullptr &&
        !ReadOptionalInt(fields[layout_.field[c]], row.*column.number)) {
      return std::nullopt;
    }
  }
  SetTexts(row, field(HistoryColumn::kServer), field(HistoryColumn::kName));
  return row;
}

std::optional<HistoryRow> RowParser::BareRow(std::string_view record) {
  Walk walk(record);
  std::string_view time;
  std::string_view server;
  std::string_view stored;
  std::int64_t power = 0;
  bool hasPower = false;
  if (!walk.Fixed(kUtcTimeTextSize, time) || !walk.Text(server) || !walk.Text(stored) ||
      !walk.Number(power, hasPower) || !hasPower) {
    return std::nullopt;
  }
  const auto seconds = times_.Seconds(time);
  if (!seconds) return std::nullopt;
  HistoryRow row;
  row.time = *seconds;
  row.power = power;
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (column.number == nullptr) continue;
    std::int64_t value = 0;
    bool present = false;
    if (walk.AtEnd() || !walk.Number(value, present)) return std::nullopt;
    if (!present) continue;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    row.*column.number = static_cast<int>(value);
  }
  if (!walk.AtEnd()) return std::nullopt;  // more fields than the header's
  SetTexts(row, server, stored);
  return row;
}

void RowParser::SetTexts(HistoryRow& row, std::string_view server, std::string_view storedName) {
  // Only these two fields may hold more than ASCII; a line whose text in them is not UTF-8 was
  // saved as GBK (its commas and quotes are the same bytes either way).
  const std::string_view name = FormulaUnguarded(storedName);
  if ((server == utf8Server_ && name == utf8Name_) || (IsUtf8(server) && IsUtf8(name))) {
    if (server != utf8Server_ || name != utf8Name_) {
      utf8Server_ = server;
      utf8Name_ = name;
    }
    row.serverName = server;
    row.name = name;
  } else {
    row.serverName = GbkToUtf8(server);
    row.name = GbkToUtf8(name);
  }
}

}  // namespace pelmora
