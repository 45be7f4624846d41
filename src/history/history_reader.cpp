#include "history/history_reader.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "history/csv_fields.h"
#include "history/history_scanner.h"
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

// The file's bytes as the scan holds them: a carry of what it is not done with, and a block read
// after it.
class Blocks {
 public:
  Blocks(HistoryInput& input, std::size_t blockSize)
      : input_(input), blockSize_(blockSize), data_(2 * blockSize, '\0') {}

  std::string_view Held() const { return std::string_view(data_.data(), size_); }
  bool atEnd() const { return atEnd_; }
  std::uint64_t base() const { return base_; }  // the file offset of Held()[0]

  // Reads the next block after what is held; false when the read failed.
  bool Fill() {
    if (data_.size() < size_ + blockSize_) data_.resize(size_ + blockSize_);
    const auto count = input_.Read(data_.data() + size_, blockSize_);
    if (!count) return false;
    atEnd_ = *count == 0;
    size_ += *count;
    return true;
  }

  // Drops the first `done` bytes held, keeping the rest as the carry.
  void Drop(std::size_t done) {
    std::memmove(data_.data(), data_.data() + done, size_ - done);
    size_ -= done;
    base_ += done;
    if (data_.size() > 2 * blockSize_ && size_ < blockSize_) {
      data_.resize(2 * blockSize_);
      data_.shrink_to_fit();
    }
  }

  // The buffer, for reading the file again once the scan is done with it.
  std::string& buffer() { return data_; }

 private:
  HistoryInput& input_;
  std::size_t blockSize_;
  std::string data_;
  std::size_t size_ = 0;  // bytes of data_ held
  bool atEnd_ = false;
  std::uint64_t base_ = 0;
};

// What the first line of a file gave.
struct HistoryHead {
  bool empty = false;  // an empty file, or one of an empty line alone: no rows, no layout
  HistoryLayout layout;
  char lineEnd = '\n';  // '\r' where the header ends in a lone CR: the file's lines end so
  std::size_t end = 0;  // where the first record after the header starts
};

// The header: the first record, after a byte order mark. Read on until a byte follows it or the
// file ends: an empty first line is an empty file when nothing follows it, and no history when
// anything does, however few bytes a read hands over.
HistoryResult<HistoryHead> ReadHead(Blocks& blocks, const std::string& name) {
  using Result = HistoryResult<HistoryHead>;
  RecordSpan header;
  while (true) {
    if (!blocks.Fill()) return Result::Failure(CannotBeRead(name));
    header = FindRecordEnd(blocks.Held(), 0, blocks.atEnd());
    const std::size_t size = blocks.Held().size();
    if ((header.complete && header.next < size) || blocks.atEnd() || size > kLongestHistoryRecord) {
      break;
    }
  }
  const std::string_view data = blocks.Held();
  std::string_view head = data.substr(0, header.complete ? header.contentEnd : data.size());
  if (head.starts_with(kHistoryByteOrderMark)) head.remove_prefix(kHistoryByteOrderMark.size());
  HistoryHead result;
  if (data.empty() || (head.empty() && header.next == data.size())) {
    result.empty = true;
    return result;
  }
  CsvSplitter fields;
  const auto layout = fields.Split(head) ? ReadHistoryHeader(fields.fields()) : std::nullopt;
  if (!header.complete || !layout) {
    return Result::Failure(
        Fill(Translate("{file}: not a history file (its first line is not the history's header)"),
             {{"file", name}}));
  }
  result.layout = *layout;
  result.lineEnd =
      data[header.contentEnd] == '\r' && header.next == header.contentEnd + 1 ? '\r' : '\n';
  result.end = header.next;
  return result;
}

// Hands the records after the header to `take` block by block, as HistoryScanner::Take takes
// them; a record too long to be a row is dropped up to its line end unread. False when the file
// could not be read.
template <class Take>
bool WalkRecords(Blocks& blocks, const HistoryHead& head, Take take) {
  std::size_t done = head.end;
  bool skipping = false;  // dropping a record too long to be a row, up to its line end
  while (true) {
    const std::string_view data = blocks.Held();
    if (skipping) {
      const std::size_t end = data.find(head.lineEnd, done);
      skipping = end == std::string_view::npos;
      done = skipping ? data.size() : end + 1;
    }
    if (!skipping) done += take(data.substr(done), blocks.base() + done, blocks.atEnd());
    if (blocks.atEnd()) return true;
    if (data.size() - done > kLongestHistoryRecord) {
      // One record fills the whole carry: drop it up to its line end.
      done = data.size();
      skipping = true;
    }
    blocks.Drop(done);
    done = 0;
    if (!blocks.Fill()) return false;
  }
}

}  // namespace

HistoryResult<HistoryScan> ScanHistory(HistoryInput& input, const HistoryQuery& query,
                                       const std::string& name, std::size_t blockSize) {
  using Result = HistoryResult<HistoryScan>;
  Blocks blocks(input, blockSize);
  const auto head = ReadHead(blocks, name);
  if (!head) return Result::Failure(head.problem());
  if (head->empty) {
    HistoryScan empty;
    empty.names.resize(query.names.size());
    return empty;
  }
  HistoryScanner scanner(query, head->layout, head->lineEnd);
  const auto take = [&](std::string_view data, std::uint64_t base, bool atEnd) {
    return scanner.Take(data, base, atEnd);
  };
  if (!WalkRecords(blocks, *head, take)) return Result::Failure(CannotBeRead(name));
  const std::vector<std::uint64_t> skipped = scanner.skippedOffsets();
  HistoryScan scan = scanner.Result();
  if (!skipped.empty()) {
    auto numbers = LineNumbers(input, skipped, head->lineEnd, blocks.buffer());
    if (!numbers) return Result::Failure(CannotBeRead(name));
    scan.firstSkippedLines = std::move(*numbers);
  }
  return scan;
}

HistoryResult<std::vector<std::string>> NamesOnServer(HistoryInput& input,
                                                      const std::string& serverName,
                                                      const std::string& name) {
  using Result = HistoryResult<std::vector<std::string>>;
  Blocks blocks(input, kHistoryBlockSize);
  const auto head = ReadHead(blocks, name);
  if (!head) return Result::Failure(head.problem());
  std::vector<std::string> names;
  if (head->empty) return names;
  RowParser rows(head->layout);
  std::unordered_set<std::string> seen;
  const auto take = [&](std::string_view data, std::uint64_t, bool atEnd) {
    std::size_t start = 0;
    while (start < data.size()) {
      const RecordSpan span = FindRecordEnd(data, start, atEnd);
      if (!span.complete) break;
      const auto row = rows.Row(data.substr(start, span.contentEnd - start));
      if (row && row->serverName == serverName && seen.insert(row->name).second) {
        names.push_back(row->name);
      }
      start = span.next;
    }
    return start;
  };
  if (!WalkRecords(blocks, *head, take)) return Result::Failure(CannotBeRead(name));
  return names;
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
  auto row = rows_.Row(record);
  if (!row) return HistoryResult<HistoryRow>::Failure(ChangedWhileRead(name_));
  return std::move(*row);
}

}  // namespace pelmora
