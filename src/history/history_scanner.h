// The scan of the history file behind ScanHistory: which records hold an asked name, and what
// is kept of their rows. Implementation details of history_reader.cpp, in a header of their own
// to keep each file to one concern.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/codepage.h"
#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/history_reader.h"
#include "history/record_reader.h"
#include "text/byte_search.h"

namespace pelmora {

// The bytes an asked name shows in a record: as a field holds it (a quote doubled when quoted,
// which a search for the bare name would miss), in UTF-8 and in GBK.
inline std::vector<std::string> HistoryNeedles(const std::string& name) {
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

// A search of the lines for some needles at once: for the key, and at each place it is found,
// for a needle holding it at its offset. A name's needles in UTF-8 and GBK share their ASCII,
// which one search finds in both, where two would pass over the file twice.
struct NeedleSearch {
  struct Needle {
    std::string bytes;
    std::size_t keyAt;  // where the key first stands in it
  };
  std::string key;
  std::vector<Needle> needles;

  // Whether a needle stands where its key was found `at`.
  bool Holds(std::string_view data, std::size_t at) const {
    return std::any_of(needles.begin(), needles.end(), [&](const Needle& needle) {
      return at >= needle.keyAt && data.substr(at - needle.keyAt).starts_with(needle.bytes);
    });
  }
};

// A key shorter than this would be found in numbers and dates all over the file.
inline constexpr std::size_t kShortestSharedKey = 4;

// The searches for a name's needles: one for a key they share, the longest run of ASCII in
// them, where it is long enough; one a needle otherwise.
inline std::vector<NeedleSearch> NeedleSearches(const std::vector<std::string>& needles) {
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

// The length of the number's text, 0 when absent.
inline std::size_t NumberLength(std::optional<int> value) {
  if (!value) return 0;
  std::size_t length = *value < 0 ? 2 : 1;
  auto magnitude = static_cast<unsigned>(*value);
  if (*value < 0) magnitude = 0 - magnitude;
  for (; magnitude >= 10; magnitude /= 10) ++length;
  return length;
}

inline std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
               : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

class HistoryScanner {
 public:
  HistoryScanner(const HistoryQuery& query, const HistoryLayout& layout, char lineEnd)
      : query_(query), lineEnd_(lineEnd), records_(layout) {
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
  }

  // Handles the records in `data`, which starts a record at file offset `base`; `atEnd` when
  // nothing follows it. How many of its bytes are done with: the rest starts a record and is
  // given again, with what follows it.
  std::size_t Take(std::string_view data, std::uint64_t base, bool atEnd) {
    // Without a quote, records are lines; only those that hold a needle are looked at.
    if (!anyRecord_ && lineEnd_ == '\n' && std::memchr(data.data(), '"', data.size()) == nullptr) {
      return TakeLines(data, base, atEnd);
    }
    return TakeRecords(data, base, atEnd);
  }

  HistoryScan Result() {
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

  const std::vector<std::uint64_t>& skippedOffsets() const { return skippedOffsets_; }

 private:
  std::size_t TakeLines(std::string_view data, std::uint64_t base, bool atEnd) {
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
    for (const std::size_t start : starts_) {
      const void* end = std::memchr(lines.data() + start, '\n', lines.size() - start);
      std::size_t contentEnd =
          end == nullptr ? lines.size() : static_cast<const char*>(end) - lines.data();
      if (contentEnd > start && lines[contentEnd - 1] == '\r') --contentEnd;
      HandleLine(lines.substr(start, contentEnd - start), base + start);
    }
    return whole;
  }

  // A line that holds a needle, without its line end. A CR left inside it ends a record, as
  // FindRecordEnd reads records: a row cut after its CR, and followed by the CR LF the writer puts
  // after it, is a whole row.
  void HandleLine(std::string_view line, std::uint64_t offset) {
    std::size_t start = 0;
    for (std::size_t cr = line.find('\r'); cr != std::string_view::npos;
         cr = line.find('\r', start)) {
      const std::string_view record = line.substr(start, cr - start);
      if (HoldsNeedle(record)) Handle(record, offset + start);
      start = cr + 1;
    }
    const std::string_view last = line.substr(start);
    if (start == 0 || HoldsNeedle(last)) Handle(last, offset + start);
  }

  bool HoldsNeedle(std::string_view record) const {
    return std::any_of(needles_.begin(), needles_.end(), [&](const std::string& needle) {
      return FindByteOffset(record, needle, 0) != std::string_view::npos;
    });
  }

  std::size_t TakeRecords(std::string_view data, std::uint64_t base, bool atEnd) {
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

  void Handle(std::string_view record, std::uint64_t offset) {
    if (record.empty()) return;
    const std::optional<HistoryRow> row = records_.Row(record);
    const std::vector<std::string_view>* fields = row ? nullptr : records_.Fields(record);
    for (std::size_t k = 0; k < query_.names.size(); ++k) {
      if (row) {
        if (row->server != query_.server || row->name != query_.names[k]) continue;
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

  bool Meant(const std::vector<std::string_view>& fields, std::size_t k) const {
    const auto field = [&](HistoryColumn column) -> std::string_view {
      const std::size_t at = scan_.layout.field[static_cast<std::size_t>(column)];
      return at < fields.size() ? fields[at] : std::string_view();
    };
    return field(HistoryColumn::kServer) == query_.server &&
           NameFromStored(field(HistoryColumn::kName)) == query_.names[k];
  }

  void Skipped(std::uint64_t offset) {
    ++scan_.skippedLines;
    if (skippedOffsets_.size() < kListedSkippedLines) skippedOffsets_.push_back(offset);
  }

  void Add(std::size_t k, const HistoryRow& row, std::uint64_t offset, std::size_t length) {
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

  const HistoryQuery& query_;
  char lineEnd_;  // '\n' (LF or CR LF) or '\r' (CR alone)
  HistoryScan scan_;
  std::vector<std::string> needles_;
  std::vector<NeedleSearch> searches_;  // for the needles_, in lines without a quote
  bool anyRecord_ = false;              // an empty name: every record must be looked at
  std::vector<std::int64_t> lastPower_;
  std::vector<bool> inOrder_;
  std::vector<std::size_t> starts_;
  RecordReader records_;
  std::vector<std::uint64_t> skippedOffsets_;
};

}  // namespace pelmora
