// The scan of the history file behind ScanHistory: which records hold an asked name, and what is
// kept of their rows. It is handed the file's records block by block and searches each block for
// the bytes of the asked names (in UTF-8 and in GBK), the way grep searches; only the records that
// hold one are parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_scan.h"
#include "history/row_parser.h"

namespace pelmora {

class HistoryScanner {
 public:
  // `lineEnd`: '\n' for files whose lines end in LF or CR LF, '\r' for a lone CR.
  HistoryScanner(const HistoryQuery& query, const HistoryLayout& layout, char lineEnd);

  // Handles the records in `data`, which starts a record at file offset `base`; `atEnd` when
  // nothing follows it. How many of its bytes are done with: the rest starts a record and is
  // given again, with what follows it.
  std::size_t Take(std::string_view data, std::uint64_t base, bool atEnd);

  HistoryScan Result();

  // The file offsets of the first records skipped (kListedSkippedLines at most), ascending.
  const std::vector<std::uint64_t>& skippedOffsets() const { return skippedOffsets_; }

  // A search of the data for some needles at once: for the key, and at each place it is found,
  // for a needle holding it at its offset.
  struct NeedleSearch {
    struct Needle {
      std::string bytes;
      std::size_t keyAt;  // where the key first stands in it
    };
    std::string key;
    std::vector<Needle> needles;

    // Whether a needle stands where its key was found `at`.
    bool Holds(std::string_view data, std::size_t at) const;
  };

 private:
  std::size_t TakeLines(std::string_view data, std::uint64_t base, bool atEnd);
  std::size_t TakeRecords(std::string_view data, std::uint64_t base, bool atEnd);
  void HandleLine(std::string_view line, std::uint64_t offset);
  bool HoldsNeedle(std::string_view record) const;
  void Handle(std::string_view record, std::uint64_t offset);
  bool Meant(const std::vector<std::string_view>& fields, std::size_t k) const;
  void Skipped(std::uint64_t offset);
  void Add(std::size_t k, const HistoryRow& row, std::uint64_t offset, std::size_t length);

  const HistoryQuery& query_;
  char lineEnd_;
  HistoryScan scan_;
  std::vector<std::string> needles_;
  std::vector<NeedleSearch> searches_;  // for the needles_, in lines without a quote
  bool anyRecord_ = false;              // an empty name: every record must be looked at
  std::vector<std::int64_t> lastPower_;
  std::vector<bool> inOrder_;
  std::vector<std::size_t> starts_;
  RowParser rows_;
  std::vector<std::uint64_t> skippedOffsets_;
};

}  // namespace pelmora
