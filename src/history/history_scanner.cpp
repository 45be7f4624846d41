#include "history/history_scanner.h"

#include <algorithm>
#include <cstring>

#include "encoding/codepage.h"
#include "encoding/escaping.h"
#include "encoding/unicode.h"
#include "history/csv_fields.h"
#include "text/byte_search.h"

namespace pelmora {
namespace {

// The bytes an asked name shows in a record: as a field holds it (a quote doubled when quoted,
// which a search for the bare name would miss), in UTF-8 and in GBK.
std::vector<std::string> HistoryNeedles(const std::string& name) {
  std::string field;
  for (const char c : name) {
    if (c == '"') field += '"';
    field += c;
  }
  std::vector<std::string> needles = {field};
  const Text gbk = Utf8ToGbk(field);
  if (gbk != field && GbkToUtf8(gbk) == field) needles.push_back(gbk);
  return needles;
}

using NeedleSearch = HistoryScanner::NeedleSearch;

// A key shorter than this would be found in numbers and dates all over the file.
inline constexpr std::size_t kShortestSharedKey = 4;

// The searches for a name's needles: one for a key they share, the longest run of ASCII in
// them, where it is long enough; one a needle otherwise.
std::vector<NeedleSearch> NeedleSearches(const std::vector<std::string>& needles) {
  std::string_view key;
  const std::string_view first = needles.front();
  for (std::size_t at = 0; at < first.size();) {
    std::size_t end = at;
    while (end < first.size() && static_cast<unsigned char>(first[end]) < 0x80) ++end;
    if (end - at > key.size()) key = first.substr(at, end - at);
    at = end + 1;
  }
  const bool shared = needles.size() > 1 && key.size() >= kShortestSharedKey &&
                      std::all_of(needles.begin(), needles.end(), [&](const std::string& needle) {
                        return needle.find(key) != std::string::npos;
                      });
  std::vector<NeedleSearch> searches;
  if (shared) {
    searches.push_back({std::string(key), {}});
    for (const std::string& needle : needles) {
      searches.back().needles.push_back({needle, needle.find(key)});
    }
    return searches;
  }
  for (const std::string& needle : needles) searches.push_back({needle, {{needle, 0}}});
  return searches;
}

// One search for every needle where their keys share a run long enough (a team named alike:
// "Player0006", "Player0013" share "Player00"): one pass over the file finds them all, where a
// search a key would pass over it once each.
std::vector<NeedleSearch> SharedSearch(std::vector<NeedleSearch> searches) {
  if (searches.size() < 2) return searches;
  const auto shortest = std::min_element(
      searches.begin(), searches.end(),
      [](const NeedleSearch& a, const NeedleSearch& b) { return a.key.size() < b.key.size(); });
  const std::string_view keyOfShortest = shortest->key;
  for (std::size_t length = keyOfShortest.size(); length >= kShortestSharedKey; --length) {
    for (std::size_t at = 0; at + length <= keyOfShortest.size(); ++at) {
      const std::string_view key = keyOfShortest.substr(at, length);
      const bool shared = std::all_of(searches.begin(), searches.end(), [&](const auto& search) {
        return search.key.find(key) != std::string::npos;
      });
      if (!shared) continue;
      NeedleSearch one{std::string(key), {}};
      for (NeedleSearch& search : searches) {
        for (NeedleSearch::Needle& needle : search.needles) {
          one.needles.push_back({std::move(needle.bytes), needle.bytes.npos});
          one.needles.back().keyAt = one.needles.back().bytes.find(key);
        }
      }
      return {std::move(one)};
    }
  }
  return searches;
}

}  // namespace

bool HistoryScanner::NeedleSearch::Holds(std::string_view data, std::size_t at) const {
  return std::any_of(needles.begin(), needles.end(), [&](const Needle& needle) {
    return at >= needle.keyAt && data.substr(at - needle.keyAt).starts_with(needle.bytes);
  });
}

HistoryScanner::HistoryScanner(const HistoryQuery& query, const HistoryLayout& layout, char lineEnd)
    : query_(query), lineEnd_(lineEnd), rows_(layout) {
  scan_.layout = layout;
  scan_.names.resize(query.names.size());
  lastPower_.resize(query.names.size());
  inOrder_.assign(query.names.size(), true);
  for (const std::string& name : query.names) {
    std::vector<std::string> needles = HistoryNeedles(name);
    for (const std::string& needle : needles) {
      if (needle.empty()) anyRecord_ = true;
      if (std::find(needles_.begin(), needles_.end(), needle) == needles_.end()) {
        needles_.push_back(needle);
      }
    }
    // Names that share a key share its search.
    for (NeedleSearch& search : NeedleSearches(needles)) {
      const auto same = std::find_if(searches_.begin(), searches_.end(),
                                     [&](const auto& other) { return other.key == search.key; });
      if (same == searches_.end()) {
        searches_.push_back(std::move(search));
        continue;
      }
      for (NeedleSearch::Needle& needle : search.needles) {
        if (!same->Holds(needle.bytes, needle.keyAt)) same->needles.push_back(std::move(needle));
      }
    }
  }
  searches_ = SharedSearch(std::move(searches_));
}
std::size_t HistoryScanner::Take(std::string_view data, std::uint64_t base, bool atEnd) {
  // Without a quote, records are lines; only those that hold a needle are looked at.
  if (!anyRecord_ && lineEnd_ == '\n' && std::memchr(data.data(), '"', data.size()) == nullptr) {
    return TakeLines(data, base, atEnd);
  }
  return TakeRecords(data, base, atEnd);
}

HistoryScan HistoryScanner::Result() {
  for (std::size_t k = 0; k < scan_.names.size(); ++k) {
    NameRows& rows = scan_.names[k];
    if (!inOrder_[k]) {
      // In time order, equal times in file order: the offset breaks the tie.
      std::sort(rows.places.begin(), rows.places.end(), [](const RowPlace& a, const RowPlace& b) {
        return a.time != b.time ? a.time < b.time : a.spot < b.spot;
      });
      rows.largestStep = Distance(rows.highestPower, rows.lowestPower);
    }
  }
  return std::move(scan_);
}

std::size_t HistoryScanner::TakeLines(std::string_view data, std::uint64_t base, bool atEnd) {
  std::size_t whole = data.size();
  if (!atEnd) {
    const std::size_t lastBreak = FindLastByte(data, '\n', 0, data.size());
    whole = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  }
  const std::string_view lines = data.substr(0, whole);
  starts_.clear();
  for (const NeedleSearch& search : searches_) {
    const auto found = static_cast<std::ptrdiff_t>(starts_.size());
    std::size_t from = 0;
    std::size_t lastHit = 0;
    std::size_t lastStart = 0;
    while (true) {
      const std::size_t at = FindByteOffset(lines, search.key, from);
      if (at == std::string_view::npos) break;
      if (!search.Holds(lines, at)) {
        from = at + 1;
        continue;
      }
      // Searched back only to the hit before, so each byte is looked at once.
      const std::size_t lineBreak = FindLastByte(lines, '\n', lastHit, at);
      const std::size_t start = lineBreak == std::string_view::npos ? lastStart : lineBreak + 1;
      lastHit = at;
      lastStart = start;
      starts_.push_back(start);
      const void* end = std::memchr(lines.data() + at, '\n', lines.size() - at);
      from = end == nullptr ? lines.size() : static_cast<const char*>(end) - lines.data() + 1;
    }
    // A search finds each line once, in order; the lines of the searches before are merged in.
    std::inplace_merge(starts_.begin(), starts_.begin() + found, starts_.end());
  }
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
  for (const std::size_t start : starts_) HandleLine(LineFrom(lines, start), base + start);
  return whole;
}

// A line that holds a needle, without its line end. A CR left inside it ends a record, as
// FindRecordEnd reads records: a row cut after its CR, and followed by the CR LF the writer puts
// after it, is a whole row. A line without one is the record that holds the needle.
void HistoryScanner::HandleLine(std::string_view line, std::uint64_t offset) {
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t end = RecordEndInLine(line, start);
    const std::string_view record = line.substr(start, end - start);
    if (end - start == line.size() || HoldsNeedle(record)) Handle(record, offset + start);
    start = end + 1;
  }
}

bool HistoryScanner::HoldsNeedle(std::string_view record) const {
  return std::any_of(needles_.begin(), needles_.end(), [&](const std::string& needle) {
    return FindByteOffset(record, needle, 0) != std::string_view::npos;
  });
}

std::size_t HistoryScanner::TakeRecords(std::string_view data, std::uint64_t base, bool atEnd) {
  std::size_t start = 0;
  while (start < data.size()) {
    const RecordSpan span = FindRecordEnd(data, start, atEnd);
    if (!span.complete) return start;
    const std::string_view record = data.substr(start, span.contentEnd - start);
    if (anyRecord_ || HoldsNeedle(record)) Handle(record, base + start);
    start = span.next;
  }
  return start;
}

void HistoryScanner::Handle(std::string_view record, std::uint64_t offset) {
  if (record.empty()) return;
  const std::optional<HistoryRow> row = rows_.Row(record);
  const std::vector<std::string_view>* fields = row ? nullptr : rows_.Fields(record);
  for (std::size_t k = 0; k < query_.names.size(); ++k) {
    if (row) {
      if (row->serverName != query_.serverName || row->name != query_.names[k]) continue;
      if (record.size() > kLongestHistoryRecord) {
        Skipped(offset);
        return;
      }
      Add(k, *row, offset, record.size());
      continue;
    }
    // Not a row: counted when it was meant as one of this name's, or cannot be told apart.
    if (fields == nullptr || Meant(*fields, k)) {
      Skipped(offset);
      return;
    }
  }
}

bool HistoryScanner::Meant(const std::vector<std::string_view>& fields, std::size_t k) const {
  const auto field = [&](HistoryColumn column) -> std::string_view {
    const std::size_t at = scan_.layout.field[static_cast<std::size_t>(column)];
    return at < fields.size() ? fields[at] : std::string_view();
  };
  const std::string_view server = field(HistoryColumn::kServer);
  const std::string_view name = FormulaUnguarded(field(HistoryColumn::kName));
  if (server == query_.serverName && name == query_.names[k]) return true;
  // A line a spreadsheet saved as GBK, as the row parser reads it.
  if (IsUtf8(server) && IsUtf8(name)) return false;
  return GbkToUtf8(server) == query_.serverName && GbkToUtf8(name) == query_.names[k];
}

void HistoryScanner::Skipped(std::uint64_t offset) {
  ++scan_.skippedLines;
  if (skippedOffsets_.size() < kListedSkippedLines) skippedOffsets_.push_back(offset);
}

void HistoryScanner::Add(std::size_t k, const HistoryRow& row, std::uint64_t offset,
                         std::size_t length) {
  if (row.time < query_.since || row.time >= query_.until) return;
  NameRows& rows = scan_.names[k];
  std::optional<std::int64_t> previous;
  if (!rows.places.empty()) {
    if (row.time < rows.places.back().time) inOrder_[k] = false;
    previous = lastPower_[k];
  }
  CountIntoFigures(rows, row, previous);
  lastPower_[k] = row.power;
  rows.places.push_back({row.time, offset << kRecordLengthBits | length});
}

}  // namespace pelmora
