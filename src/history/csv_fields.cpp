#include "history/csv_fields.h"

#include <algorithm>
#include <cstring>

#include "text/byte_search.h"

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

bool CsvSplitter::Split(std::string_view record) {
  fields_.clear();
  // Without a quote the fields are what lies between the commas, found in one pass over the
  // record (fields are short: a loop beats a library search started per field).
  std::size_t start = 0;
  std::size_t at = 0;
  for (; at < record.size(); ++at) {
    const char c = record[at];
    if (c == ',') {
      fields_.push_back(record.substr(start, at - start));
      start = at + 1;
    } else if (c == '"') {
      break;
    }
  }
  if (at == record.size()) {
    fields_.push_back(record.substr(start));
    return true;
  }
  fields_.clear();
  // A quoted field's text, its doubled quotes undone, goes into unquoted_, made large enough
  // beforehand that the views into it stay put.
  unquoted_.clear();
  unquoted_.reserve(record.size());
  std::size_t i = 0;
  while (true) {
    if (i < record.size() && record[i] == '"') {
      const std::size_t begin = unquoted_.size();
      bool closed = false;
      for (++i; i < record.size(); ++i) {
        if (record[i] != '"') {
          unquoted_ += record[i];
        } else if (i + 1 < record.size() && record[i + 1] == '"') {
          unquoted_ += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed || (i < record.size() && record[i] != ',')) return false;
      fields_.push_back(std::string_view(unquoted_).substr(begin));
    } else {
      const std::size_t end = std::min(record.find(',', i), record.size());
      const std::string_view plain = record.substr(i, end - i);
      if (plain.find('"') != std::string_view::npos) return false;
      fields_.push_back(plain);
      i = end;
    }
    if (i >= record.size()) break;
    ++i;  // at a comma: another field follows
  }
  return true;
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

std::size_t LineStart(std::string_view data, std::size_t at, std::size_t before,
                      std::size_t beforeStart) {
  const std::size_t lineBreak = FindLastByte(data, '\n', before, at);
  return lineBreak == std::string_view::npos ? beforeStart : lineBreak + 1;
}

std::string_view LineFrom(std::string_view data, std::size_t start) {
  const void* end = std::memchr(data.data() + start, '\n', data.size() - start);
  std::size_t contentEnd =
      end == nullptr ? data.size() : static_cast<const char*>(end) - data.data();
  if (contentEnd > start && data[contentEnd - 1] == '\r') --contentEnd;
  return data.substr(start, contentEnd - start);
}

}  // namespace pelmora
