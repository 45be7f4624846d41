#include "history/csv_fields.h"

#include <algorithm>

namespace pelmora {
namespace {

constexpr std::string_view kTimePattern = "dddd-dd-ddTdd:dd:ddZ,";

// Whether the bytes at `at` have the shape of a row's time field and its comma, bare or quoted.
// Only the shape: it tells where a record starts, not whether the time is valid.
bool LooksLikeRecordStart(std::string_view data, std::size_t at) {
  if (at < data.size() && data[at] == '"') ++at;
  if (data.size() - std::min(at, data.size()) < kTimePattern.size() - 1) return false;
  for (std::size_t k = 0; k + 1 < kTimePattern.size(); ++k) {
    const char c = data[at + k];
    const char want = kTimePattern[k];
    if (want == 'd' ? (c < '0' || c > '9') : c != want) return false;
  }
  return true;
}

}  // namespace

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

RecordSpan FindRecordEnd(std::string_view data, std::size_t start, bool atEnd) {
  bool quoted = false;
  std::size_t i = start;
  while (true) {
    const std::size_t at = data.find_first_of("\"\n\r", i);
    if (at == std::string_view::npos) {
      if (!atEnd) return {};
      return {true, data.size(), data.size()};
    }
    i = at + 1;
    if (data[at] == '"') {
      quoted = !quoted;
      continue;
    }
    // A CR may be the first half of CR LF: wait for the byte after it.
    if (data[at] == '\r' && i == data.size() && !atEnd) return {};
    const std::size_t next = data[at] == '\r' && i < data.size() && data[i] == '\n' ? i + 1 : i;
    if (quoted) {
      // Too few bytes to tell whether a row follows: wait for more, or at the end run on.
      if (data.size() - next < kTimePattern.size() && !atEnd) return {};
      if (!LooksLikeRecordStart(data, next)) continue;
    }
    return {true, at, next};
  }
}

}  // namespace pelmora
