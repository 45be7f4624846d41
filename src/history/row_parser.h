// The one parser of the history's rows: the row a record holds, under the layout its file's
// header gave. A history of a million rows is read twice (the scan, then the rows again in time
// order), and reading records is most of the work of both, so the records this program writes
// (bare fields in the columns' own order) are read in one walk over their bytes, its fast case;
// any other record is split into its fields first. Both give the same row for every record (the
// tests and the history's fuzz harness hold them to it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/utc_time.h"

namespace pelmora {

class RowParser {
 public:
  explicit RowParser(const HistoryLayout& layout);

  const HistoryLayout& layout() const { return layout_; }

  // The row a record (without its line end) holds, or nothing when it is not a valid row: fewer
  // or more fields than the header, a time (ours, or a spreadsheet's local "2026/1/5 20:00") or
  // a power that does not parse, a number field that
  // is neither empty nor a whole number. The server and the name are UTF-8, or GBK where they are
  // not (a spreadsheet saved the line so).
  std::optional<HistoryRow> Row(std::string_view record);

  // The same for a record already split into its fields: the general way, which Row takes for
  // any record its fast case does not read.
  std::optional<HistoryRow> RowOfFields(const std::vector<std::string_view>& fields);

  // The record's fields, to tell whose a record that is not a row was meant to be; nothing when
  // it does not split (a stray quote). Valid until the next call.
  const std::vector<std::string_view>* Fields(std::string_view record);

 private:
  // The row of a bare record in the columns' own order; nothing when the record is not one (a
  // quote, a field out of form, a number of more than 18 digits): Row then reads it the general
  // way, which also tells whether it is a row at all.
  std::optional<HistoryRow> BareRow(std::string_view record);
  // Sets the row's server and name from their fields: UTF-8 as they are, else read as GBK.
  void SetTexts(HistoryRow& row, std::string_view server, std::string_view storedName);

  HistoryLayout layout_;
  bool writersOwn_;
  CsvSplitter splitter_;
  UtcTimeReader times_;
  // Rows next to each other mostly hold the same server and name, so the last pair found UTF-8
  // is kept and compared first.
  std::string utf8Server_;
  std::string utf8Name_;
};

}  // namespace pelmora
