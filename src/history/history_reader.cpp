#include "history/history_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "history/history_file.h"

namespace pelmora {
namespace {

constexpr std::string_view kTimePattern = "dddd-dd-ddTdd:dd:ddZ,";

// Whether the bytes at `at` have the shape of a row's time field and its comma. Only the shape:
// it tells where a record starts, not whether the time is valid.
bool LooksLikeRecordStart(std::string_view data, std::size_t at) {
  for (std::size_t k = 0; k < kTimePattern.size(); ++k) {
    const char c = data[at + k];
    const char want = kTimePattern[k];
    if (want == 'd' ? (c < '0' || c > '9') : c != want) return false;
  }
  return true;
}

struct RecordSpan {
  bool complete = false;       // false: the data ends before the record does
  std::size_t contentEnd = 0;  // before its line break
  std::size_t next = 0;        // after its line break
};

// The record that starts at `start`: up to the first line break outside quotes. A line break
// inside quotes that is followed by a row's time field also ends it: a line cut inside a quoted
// name (a power loss, a killed writer) must not swallow the rows after it.
RecordSpan FindRecordEnd(std::string_view data, std::size_t start, bool atEnd) {
  bool quoted = false;
  std::size_t i = start;
  while (true) {
    const std::size_t at = data.find_first_of("\"\n", i);
    if (at == std::string_view::npos) {
      if (!atEnd) return {};
      return {true, data.size(), data.size()};
    }
    i = at + 1;
    if (data[at] == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      // Fewer bytes than a time field at the very end: no row follows, the quote runs on.
      if (data.size() - i < kTimePattern.size()) {
        if (!atEnd) return {};
        continue;
      }
      if (!LooksLikeRecordStart(data, i)) continue;
    }
    const std::size_t contentEnd = at > start && data[at - 1] == '\r' ? at - 1 : at;
    return {true, contentEnd, at + 1};
  }
}

// One asked name: the bytes its rows hold, and how far the file is done for it.
struct Wanted {
  std::string name;
  std::string needle;          // ",SERVER,NAME," with the fields as the file writes them
  std::size_t handledEnd = 0;  // file offset: records starting before it are done
};

class Scanner {
 public:
  Scanner(std::string_view server, const std::vector<std::string>& names) : server_(server) {
    read_.rows.resize(names.size());
    for (const std::string& name : names) {
      auto& wanted = wanted_.emplace_back();
      wanted.name = name;
      wanted.needle = "," + CsvField(server) + "," + CsvField(name) + ",";
      longestNeedle_ = std::max(longestNeedle_, wanted.needle.size());
    }
  }

  // Handles the rows in `data`, which starts at file offset `base` at the start of a line; `atEnd`
  // when nothing follows it. How many of its bytes are done with: the rest starts a line and is
  // given again, with what follows it.
  std::size_t Take(std::string_view data, std::size_t base, bool atEnd) {
    std::size_t done = data.size();
    if (!atEnd) {
      // Up to the last line break; and a needle that holds a line break may run across the end,
      // so the line it would start in is given again.
      const std::size_t tail = data.size() - std::min(data.size(), longestNeedle_ - 1);
      done = LineStart(data, tail);
    }
    for (std::size_t k = 0; k < wanted_.size(); ++k) {
      done = std::min(done, TakeName(data, base, atEnd, k));
    }
    return done;
  }

  HistoryRead Result() { return std::move(read_); }

 private:
  static std::size_t LineStart(std::string_view data, std::size_t at) {
    const std::size_t lineBreak = data.rfind('\n', at == 0 ? 0 : at - 1);
    return at == 0 || lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
  }

  // The rows of one name in `data`; where a record runs past the data's end, its start.
  std::size_t TakeName(std::string_view data, std::size_t base, bool atEnd, std::size_t k) {
    Wanted& wanted = wanted_[k];
    std::size_t from = 0;
    while (true) {
      const std::size_t at = FindBytes(data, wanted.needle, from);
      if (at == std::string_view::npos) return data.size();
      const std::size_t start = LineStart(data, at);
      from = at + 1;
      if (base + start < wanted.handledEnd) continue;
      const RecordSpan span = FindRecordEnd(data, start, atEnd);
      if (!span.complete) return start;
      Handle(data.substr(start, span.contentEnd - start), k);
      wanted.handledEnd = base + span.next;
      from = std::max(from, span.next);
    }
  }

  void Handle(std::string_view record, std::size_t k) {
    if (auto row = ParseHistoryRecord(record)) {
      if (row->server == server_ && row->name == wanted_[k].name) {
        read_.rows[k].push_back(std::move(*row));
      }
      return;
    }
    // Not a row: counted when it was meant as one of this name's, or cannot be told apart.
    const auto fields = SplitCsvRecord(record);
    if (!fields ||
        (fields->size() >= 3 && (*fields)[1] == server_ && (*fields)[2] == wanted_[k].name)) {
      ++read_.skippedLines;
    }
  }

  std::string server_;
  std::vector<Wanted> wanted_;
  std::size_t longestNeedle_ = 1;
  HistoryRead read_;
};

}  // namespace

HistoryRead ScanHistory(const HistorySource& source, std::string_view server,
                        const std::vector<std::string>& names, std::size_t blockSize) {
  Scanner scanner(server, names);
  std::string data(2 * blockSize, '\0');
  std::size_t size = 0;   // bytes of data held
  std::size_t base = 0;   // the file offset of data[0]
  bool skipping = false;  // dropping a record too long to be a row, up to its line break
  bool atEnd = false;
  std::string problem;
  while (!atEnd) {
    if (data.size() < size + blockSize) data.resize(size + blockSize);
    const auto count = source(data.data() + size, blockSize);
    if (!count) {
      problem = "cannot be read";
      break;
    }
    atEnd = *count == 0;
    size += *count;
    std::size_t done = 0;
    if (skipping) {
      const auto lineBreak = static_cast<const char*>(std::memchr(data.data(), '\n', size));
      done = lineBreak == nullptr ? size : static_cast<std::size_t>(lineBreak - data.data()) + 1;
      skipping = lineBreak == nullptr;
    }
    if (!skipping) {
      done += scanner.Take(std::string_view(data).substr(done, size - done), base + done, atEnd);
    }
    if (!atEnd && size - done > kLongestHistoryRecord) {
      // One record fills the whole carry: drop it up to its line break.
      done = size;
      skipping = true;
    }
    std::memmove(data.data(), data.data() + done, size - done);
    size -= done;
    base += done;
    if (data.size() > 2 * blockSize && size < blockSize) {
      data.resize(2 * blockSize);
      data.shrink_to_fit();
    }
  }
  HistoryRead read = scanner.Result();
  read.problem = problem;
  return read;
}

HistoryRead ReadHistory(const std::string& path, std::string_view server,
                        const std::vector<std::string>& names) {
  std::string problem;
  const std::unique_ptr<HistoryInput> input = OpenHistory(path, problem);
  if (!input) {
    HistoryRead none;
    none.rows.resize(names.size());
    none.problem = problem;
    return none;
  }
  HistoryRead read = ScanHistory(
      [&](char* buffer, std::size_t size) { return input->Read(buffer, size); }, server, names);
  if (!read.problem.empty()) read.problem = path + ": " + read.problem;
  return read;
}

}  // namespace pelmora
