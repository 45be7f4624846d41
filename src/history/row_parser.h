// The rows of a history file's records, under the layout its header gave. A history of a million
// rows is read twice (the scan, then the rows again in time order), and reading records is most
// of the work of both, so the records this program writes (bare fields in the columns' own
// order) are read in one walk over their bytes; any other record is split into its fields first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/csv_fields.h"
#include "history/history_row.h"

namespace pelmora {

class RecordReader {
 public:
  explicit RecordReader(const HistoryLayout& layout);

  const HistoryLayout& layout() const { return layout_; }

  // The row a record (without its line end) holds, as RowFromFields reads its fields; nothing
  // when it is not a valid row.
  std::optional<HistoryRow> Row(std::string_view record);

  // The record's fields, to tell whose a record that is not a row was meant to be; nothing when
  // it does not split (a stray quote). Valid until the next call.
  const std::vector<std::string_view>* Fields(std::string_view record);

 private:
  // The row of a bare record in the columns' own order; nothing when the record is not one (a
  // quote, a field out of form, a number of more than 18 digits): Row then reads it the general
  // way, which also tells whether it is a row at all.
  std::optional<HistoryRow> BareRow(std::string_view record);
  // Whether the server's and the name's bytes are UTF-8. Rows next to each other mostly hold the
  // same two, so the last pair found UTF-8 is kept and compared first.
  bool Utf8Texts(std::string_view server, std::string_view name);

  HistoryLayout layout_;
  bool writersOrder_;
  CsvSplitter splitter_;
  UtcTimeReader times_;
  std::string utf8Server_;
  std::string utf8Name_;
};

}  // namespace pelmora
