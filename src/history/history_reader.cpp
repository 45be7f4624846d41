#include "history/history_reader.h"

#include <algorithm>
#include <cstring>

#include "encoding/codepage.h"
#include "encoding/codepage_rules.h"
#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "text/byte_search.h"

namespace pelmora {
namespace {

// The bytes an asked name shows in a record: as a field holds it (a quote doubled when quoted,
// which a search for the bare name would miss), in UTF-8 and in GBK.
std::vector<std::string> Needles(const std::string& name) {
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

std::size_t NumberLength(std::optional<int> value) {
  return value ? std::to_string(*value).size() : 0;
}

std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
               : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

class Scanner {
 public:
  Scanner(const HistoryQuery& query, const HistoryLayout& layout, char lineEnd)
      : query_(query), lineEnd_(lineEnd) {
    scan_.layout = layout;
    scan_.names.resize(query.names.size());
    lastPower_.resize(query.names.size());
    inOrder_.assign(query.names.size(), true);
    for (const std::string& name : query.names) {
      for (std::string& needle : Needles(name)) {
        if (needle.empty()) anyRecord_ = true;
        if (std::find(needles_.begin(), needles_.end(), needle) == needles_.end()) {
          needles_.push_back(std::move(needle));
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
    for (const std::string& needle : needles_) {
      std::size_t from = 0;
      std::size_t lastHit = 0;
      std::size_t lastStart = 0;
      while (true) {
        const std::size_t at = FindBytes(lines, needle, from);
        if (at == std::string_view::npos) break;
        // Searched back only to the hit before, so each byte is looked at once.
        const std::size_t lineBreak = FindLastByte(lines, '\n', lastHit, at);
        const std::size_t start = lineBreak == std::string_view::npos ? lastStart : lineBreak + 1;
        lastHit = at;
        lastStart = start;
        starts_.push_back(start);
        const void* end = std::memchr(lines.data() + at, '\n', lines.size() - at);
        from = end == nullptr ? lines.size() : static_cast<const char*>(end) - lines.data() + 1;
      }
    }
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    for (const std::size_t start : starts_) {
      const void* end = std::memchr(lines.data() + start, '\n', lines.size() - start);
      std::size_t contentEnd =
          end == nullptr ? lines.size() : static_cast<const char*>(end) - lines.data();
      if (contentEnd > start && lines[contentEnd - 1] == '\r') --contentEnd;
      Handle(lines.substr(start, contentEnd - start), base + start);
    }
    return whole;
  }

  std::size_t TakeRecords(std::string_view data, std::uint64_t base, bool atEnd) {
    std::size_t start = 0;
    while (start < data.size()) {
      const RecordSpan span = FindRecordEnd(data, start, atEnd);
      if (!span.complete) return start;
      const std::string_view record = data.substr(start, span.contentEnd - start);
      if (anyRecord_ || std::any_of(needles_.begin(), needles_.end(), [&](const auto& needle) {
            return FindBytes(record, needle, 0) != std::string_view::npos;
          })) {
        Handle(record, base + start);
      }
      start = span.next;
    }
    return start;
  }

  void Handle(std::string_view record, std::uint64_t offset) {
    if (record.empty()) return;
    const bool split = splitter_.Split(record);
    const auto row = split ? RowFromFields(splitter_.fields(), scan_.layout) : std::nullopt;
    const std::vector<std::string_view>* fields = split ? &splitter_.fields() : nullptr;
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
  bool anyRecord_ = false;  // an empty name: every record must be looked at
  std::vector<std::int64_t> lastPower_;
  std::vector<bool> inOrder_;
  std::vector<std::size_t> starts_;
  CsvSplitter splitter_;
  std::vector<std::uint64_t> skippedOffsets_;
};

// The line numbers of records at the offsets (ascending), counting lines from 1.
std::optional<std::vector<long long>> LineNumbers(HistoryInput& input,
                                                  const std::vector<std::uint64_t>& offsets,
                                                  char lineEnd) {
  std::vector<long long> numbers;
  std::string block(kHistoryBlockSize, '\0');
  std::uint64_t base = 0;
  long long lines = 1;
  std::size_t next = 0;
  while (next < offsets.size()) {
    const auto count = input.ReadAt(base, block.data(), block.size());
    if (!count) return std::nullopt;
    if (*count == 0) break;
    const std::string_view data(block.data(), *count);
    std::size_t from = 0;
    while (next < offsets.size() && offsets[next] < base + data.size()) {
      const auto upTo = static_cast<std::size_t>(offsets[next] - base);
      lines += std::count(data.begin() + static_cast<std::ptrdiff_t>(from),
                          data.begin() + static_cast<std::ptrdiff_t>(upTo), lineEnd);
      from = upTo;
      numbers.push_back(lines);
      ++next;
    }
    lines += std::count(data.begin() + static_cast<std::ptrdiff_t>(from), data.end(), lineEnd);
    base += data.size();
  }
  return numbers;
}

}  // namespace

void CountIntoFigures(NameRows& figures, const HistoryRow& row,
                      std::optional<std::int64_t> previousPower) {
  if (!previousPower) {
    if (figures.places.empty()) figures.lowestPower = figures.highestPower = row.power;
  } else {
    figures.largestStep = std::max(figures.largestStep, Distance(row.power, *previousPower));
  }
  figures.lowestPower = std::min(figures.lowestPower, row.power);
  figures.highestPower = std::max(figures.highestPower, row.power);
  std::size_t column = 0;
  for (const HistoryColumnInfo& info : kHistoryColumns) {
    if (info.number == nullptr) continue;
    figures.widestNumber[column] =
        std::max(figures.widestNumber[column], NumberLength(row.*info.number));
    ++column;
  }
}

std::optional<HistoryRow> RowOfRecord(std::string_view record, const HistoryLayout& layout,
                                      CsvSplitter& splitter) {
  if (!splitter.Split(record)) return std::nullopt;
  return RowFromFields(splitter.fields(), layout);
}

HistoryResult<HistoryScan> ScanHistory(HistoryInput& input, const HistoryQuery& query,
                                       const std::string& name, std::size_t blockSize) {
  using Result = HistoryResult<HistoryScan>;
  std::string data(2 * blockSize, '\0');
  std::size_t size = 0;  // bytes of data held
  bool atEnd = false;
  const auto fill = [&]() -> bool {
    if (data.size() < size + blockSize) data.resize(size + blockSize);
    const auto count = input.Read(data.data() + size, blockSize);
    if (!count) return false;
    atEnd = *count == 0;
    size += *count;
    return true;
  };

  // The header: the first record, after a byte order mark.
  RecordSpan header;
  while (true) {
    if (!fill()) return Result::Failure(name + ": cannot be read");
    header = FindRecordEnd(std::string_view(data.data(), size), 0, atEnd);
    if (header.complete || atEnd || size > kLongestHistoryRecord) break;
  }
  std::string_view head(data.data(), header.complete ? header.contentEnd : size);
  std::size_t headStart = 0;
  if (head.starts_with(kHistoryByteOrderMark)) headStart = kHistoryByteOrderMark.size();
  if (size == 0 || (head.size() == headStart && header.next == size)) {
    HistoryScan empty;
    empty.names.resize(query.names.size());
    return empty;
  }
  CsvSplitter headerFields;
  const auto layout = headerFields.Split(head.substr(headStart))
                          ? ReadHistoryHeader(headerFields.fields())
                          : std::nullopt;
  if (!header.complete || !layout) {
    return Result::Failure(name +
                           ": not a history file (its first line is not the history's header)");
  }
  // A header ended by a lone CR: the file's lines end that way.
  const char lineEnd =
      data[header.contentEnd] == '\r' && header.next == header.contentEnd + 1 ? '\r' : '\n';

  Scanner scanner(query, *layout, lineEnd);
  std::size_t done = header.next;
  std::uint64_t base = 0;  // the file offset of data[0]
  bool skipping = false;   // dropping a record too long to be a row, up to its line end
  while (true) {
    if (skipping) {
      const std::size_t end = std::string_view(data.data(), size).find(lineEnd, done);
      skipping = end == std::string_view::npos;
      done = skipping ? size : end + 1;
    }
    if (!skipping) {
      done += scanner.Take(std::string_view(data.data() + done, size - done), base + done, atEnd);
    }
    if (atEnd) break;
    if (size - done > kLongestHistoryRecord) {
      // One record fills the whole carry: drop it up to its line end.
      done = size;
      skipping = true;
    }
    std::memmove(data.data(), data.data() + done, size - done);
    size -= done;
    base += done;
    done = 0;
    if (data.size() > 2 * blockSize && size < blockSize) {
      data.resize(2 * blockSize);
      data.shrink_to_fit();
    }
    if (!fill()) return Result::Failure(name + ": cannot be read");
  }
  const std::vector<std::uint64_t> skipped = scanner.skippedOffsets();
  HistoryScan scan = scanner.Result();
  if (!skipped.empty()) {
    auto numbers = LineNumbers(input, skipped, lineEnd);
    if (!numbers) return Result::Failure(name + ": cannot be read");
    scan.firstSkippedLines = std::move(*numbers);
  }
  return scan;
}

HistoryResult<HistoryRow> HistoryRowReader::Read(const RowPlace& place) {
  constexpr std::size_t kWindow = std::size_t{1} << 18;
  const std::uint64_t offset = place.spot >> kRecordLengthBits;
  const std::size_t length = place.spot & ((std::uint64_t{1} << kRecordLengthBits) - 1);
  if (offset < windowStart_ || offset + length > windowStart_ + window_.size()) {
    // A read may give fewer bytes than asked: read on until the record is there or the file ends.
    window_.resize(std::max(kWindow, length));
    std::size_t held = 0;
    while (held < length) {
      const auto count = input_.ReadAt(offset + held, window_.data() + held, window_.size() - held);
      if (!count) return HistoryResult<HistoryRow>::Failure(name_ + ": cannot be read");
      if (*count == 0) break;
      held += *count;
    }
    window_.resize(held);
    windowStart_ = offset;
  }
  if (offset + length > windowStart_ + window_.size()) {
    return HistoryResult<HistoryRow>::Failure(name_ + ": changed while it was read");
  }
  const std::string_view record(window_.data() + (offset - windowStart_), length);
  auto row = RowOfRecord(record, layout_, splitter_);
  if (!row) return HistoryResult<HistoryRow>::Failure(name_ + ": changed while it was read");
  return std::move(*row);
}

}  // namespace pelmora
