#include "history/record_reader.h"

#include <cstdint>
#include <limits>

#include "encoding/codepage.h"
#include "encoding/codepage_rules.h"
#include "history/history_columns.h"

namespace pelmora {
namespace {

// So many decimal digits never overflow an int64, and stay within the powers a row may hold.
constexpr std::size_t kSafeDigits = 18;
// A row's time field: "YYYY-MM-DDTHH:MM:SSZ".
constexpr std::size_t kTimeLength = 20;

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

bool InWritersOrder(const HistoryLayout& layout) {
  if (layout.fieldCount != kHistoryColumnCount) return false;
  for (std::size_t c = 0; c < kHistoryColumnCount; ++c) {
    if (layout.field[c] != c) return false;
  }
  return true;
}

}  // namespace

RecordReader::RecordReader(const HistoryLayout& layout)
    : layout_(layout), writersOrder_(InWritersOrder(layout)) {}

std::optional<HistoryRow> RecordReader::Row(std::string_view record) {
  if (writersOrder_) {
    if (auto row = BareRow(record)) return row;
  }
  if (!splitter_.Split(record)) return std::nullopt;
  return RowFromFields(splitter_.fields(), layout_);
}

const std::vector<std::string_view>* RecordReader::Fields(std::string_view record) {
  return splitter_.Split(record) ? &splitter_.fields() : nullptr;
}

std::optional<HistoryRow> RecordReader::BareRow(std::string_view record) {
  Walk walk(record);
  std::string_view time;
  std::string_view server;
  std::string_view stored;
  std::int64_t power = 0;
  bool hasPower = false;
  if (!walk.Fixed(kTimeLength, time) || !walk.Text(server) || !walk.Text(stored) ||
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
  // As RowFromFields: a line whose server or name is not UTF-8 was saved as GBK.
  const std::string_view name = NameFromStored(stored);
  if (Utf8Texts(server, name)) {
    row.server = server;
    row.name = name;
  } else {
    row.server = GbkToUtf8(server);
    row.name = GbkToUtf8(name);
  }
  return row;
}

bool RecordReader::Utf8Texts(std::string_view server, std::string_view name) {
  if (server == utf8Server_ && name == utf8Name_) return true;
  if (!IsUtf8(server) || !IsUtf8(name)) return false;
  utf8Server_ = server;
  utf8Name_ = name;
  return true;
}

}  // namespace pelmora
