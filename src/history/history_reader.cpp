#include "history/history_reader.h"

#include <algorithm>
#include <cstring>

#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/history_scanner.h"
#include "history/record_reader.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

std::string CannotBeRead(const std::string& name) {
  return Fill(Translate("{file}: cannot be read"), {{"file", name}});
}

std::string ChangedWhileRead(const std::string& name) {
  return Fill(Translate("{file}: changed while it was read"), {{"file", name}});
}

// The line numbers of records at the offsets (ascending), counting lines from 1; the file is
// read again through `block`, the scan's buffer, which it is done with.
std::optional<std::vector<long long>> LineNumbers(HistoryInput& input,
                                                  const std::vector<std::uint64_t>& offsets,
                                                  char lineEnd, std::string& block) {
  std::vector<long long> numbers;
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

  // The header: the first record, after a byte order mark. Read on until a byte follows it or the
  // file ends: an empty first line is an empty file when nothing follows it, and no history when
  // anything does, however few bytes a read hands over.
  RecordSpan header;
  while (true) {
    if (!fill()) return Result::Failure(CannotBeRead(name));
    header = FindRecordEnd(std::string_view(data.data(), size), 0, atEnd);
    if ((header.complete && header.next < size) || atEnd || size > kLongestHistoryRecord) break;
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
    return Result::Failure(
        Fill(Translate("{file}: not a history file (its first line is not the history's header)"),
             {{"file", name}}));
  }
  // A header ended by a lone CR: the file's lines end that way.
  const char lineEnd =
      data[header.contentEnd] == '\r' && header.next == header.contentEnd + 1 ? '\r' : '\n';

  HistoryScanner scanner(query, *layout, lineEnd);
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
    if (!fill()) return Result::Failure(CannotBeRead(name));
  }
  const std::vector<std::uint64_t> skipped = scanner.skippedOffsets();
  HistoryScan scan = scanner.Result();
  if (!skipped.empty()) {
    auto numbers = LineNumbers(input, skipped, lineEnd, data);
    if (!numbers) return Result::Failure(CannotBeRead(name));
    scan.firstSkippedLines = std::move(*numbers);
  }
  return scan;
}

HistoryResult<HistoryRow> HistoryRowReader::Read(const RowPlace& place) {
  const std::uint64_t offset = place.spot >> kRecordLengthBits;
  const std::size_t length = place.spot & ((std::uint64_t{1} << kRecordLengthBits) - 1);
  if (offset < windowStart_ || offset + length > windowStart_ + windowHeld_) {
    // A read may give fewer bytes than asked: read on until the record is there or the file ends.
    if (window_.size() < std::max(windowSize_, length)) {
      window_.resize(std::max(windowSize_, length));
    }
    windowHeld_ = 0;
    windowStart_ = offset;
    while (windowHeld_ < length) {
      const auto count = input_.ReadAt(offset + windowHeld_, window_.data() + windowHeld_,
                                       window_.size() - windowHeld_);
      if (!count) return HistoryResult<HistoryRow>::Failure(CannotBeRead(name_));
      if (*count == 0) break;
      windowHeld_ += *count;
    }
  }
  if (offset + length > windowStart_ + windowHeld_) {
    return HistoryResult<HistoryRow>::Failure(ChangedWhileRead(name_));
  }
  const std::string_view record(window_.data() + (offset - windowStart_), length);
  auto row = records_.Row(record);
  if (!row) return HistoryResult<HistoryRow>::Failure(ChangedWhileRead(name_));
  return std::move(*row);
}

}  // namespace pelmora
