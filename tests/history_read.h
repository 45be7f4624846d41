// Reading a history the way --history does (scan, then each row read again in time order), with
// the rows gathered for tests to compare; and a history held in memory, read in pieces.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "history/history_reader.h"
#include "history/row_parser.h"

namespace pelmora {

// The row of one record (without its line end) in the columns' own order.
inline std::optional<HistoryRow> ParseHistoryRecord(std::string_view record) {
  return RowParser(HistoryLayout{}).Row(record);
}

struct HistoryRead {
  std::vector<std::vector<HistoryRow>> rows;  // one list an asked name, in time order
  long long skippedLines = 0;
  std::vector<long long> firstSkippedLines;
  std::string problem;  // empty when it was read
};

// The file's bytes, handed out at most `piece` bytes a read.
class MemoryInput final : public HistoryInput {
 public:
  MemoryInput(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, piece_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return count;
  }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    at_ = std::min<std::size_t>(offset, bytes_.size());
    return Read(buffer, size);
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// The scan reads `blockSize` bytes at a time, and the rows are read again through a window of
// no more (up to the reader's own), so small blocks take every buffer of the reader across its
// refills.
inline HistoryRead ReadHistoryInput(HistoryInput& input, const HistoryQuery& query,
                                    std::size_t blockSize = kHistoryBlockSize) {
  HistoryRead read;
  read.rows.resize(query.names.size());
  auto scan = ScanHistory(input, query, "FILE", blockSize);
  if (!scan) {
    read.problem = scan.problem();
    return read;
  }
  read.skippedLines = scan->skippedLines;
  read.firstSkippedLines = scan->firstSkippedLines;
  HistoryRowReader reader(input, scan->layout, "FILE", std::min(blockSize, kHistoryRowWindow));
  for (std::size_t k = 0; k < query.names.size(); ++k) {
    for (const RowPlace& place : scan->names[k].places) {
      auto row = reader.Read(place);
      if (!row) {
        read.problem = row.problem();
        return read;
      }
      read.rows[k].push_back(*row);
    }
  }
  return read;
}

inline HistoryRead ReadHistory(const std::string& path, const std::string& server,
                               const std::vector<std::string>& names) {
  auto input = OpenHistory(path);
  if (!input) {
    HistoryRead failed;
    failed.rows.resize(names.size());
    failed.problem = input.problem();
    return failed;
  }
  if (*input == nullptr) {
    HistoryRead none;
    none.rows.resize(names.size());
    return none;
  }
  return ReadHistoryInput(**input, HistoryQuery{server, names});
}

}  // namespace pelmora
