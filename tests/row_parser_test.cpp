// The quick reading of bare records gives what splitting the record into fields gives, on the
// rows this program writes and on every near miss around them.
#include "history/row_parser.h"

#include <gtest/gtest.h>

#include "history/csv_fields.h"

namespace pelmora {
namespace {

std::optional<HistoryRow> ByFields(std::string_view record, const HistoryLayout& layout) {
  CsvSplitter splitter;
  if (!splitter.Split(record)) return std::nullopt;
  return RowParser(layout).RowOfFields(splitter.fields());
}

TEST(RowParser, ReadsEveryRecordAsItsFieldsDo) {
  const std::string time = "2026-12-13T09:02:47Z,";
  const std::string server = "\xE8\x89\xBE\xE6\xAC\xA7\xE5\xB0\xBC\xE4\xBA\x9A,";  // 艾欧尼亚
  const char* const rows[] = {
      "Quillfen,1368,5,1200,100,68,3,7",
      "Quillfen,1368,,,,,,",                       // a power-only lookup
      "Quillfen,-0,0,-0,0,0,0,0",                  // signed zeros
      "'=1+1,1368,5,1200,100,68,3,7",              // a name kept behind an apostrophe
      "\xC8\xAB,1368,5,1200,100,68,3,7",           // a GBK name
      "Quillfen,999999999999999999,1,1,1,1,1,1",   // 18 digits
      "Quillfen,1000000000000000000,1,1,1,1,1,1",  // 19 digits: the fields decide
      "Quillfen,9223372036854775807,1,1,1,1,1,1",  // past the powers a row may hold
      "Quillfen,-9223372036854775808,1,1,1,1,1,1",
      "Quillfen,1368,2147483647,-2147483648,1,1,1,1",
      "Quillfen,1368,2147483648,1,1,1,1,1",  // past an int
      "Quillfen,1368,-2147483649,1,1,1,1,1",
      "Quillfen,,5,1200,100,68,3,7",  // no power
      "Quillfen,-,5,1200,100,68,3,7",
      "Quillfen,1368,-,1200,100,68,3,7",
      "Quillfen,+1368,5,1200,100,68,3,7",
      "Quillfen, 1368,5,1200,100,68,3,7",
      "Quillfen,13a8,5,1200,100,68,3,7",
      "Quillfen,1368,5,1200,100,68,3",     // a field short
      "Quillfen,1368,5,1200,100,68,3,7,",  // a field more
      "Quillfen,1368,5,1200,100,68,3,7,9",
      "\"Quillfen\",1368,5,1200,100,68,3,7",  // quoted fields
      "\"Quill,fen\",1368,5,1200,100,68,3,7",
      "Quill\"fen,1368,5,1200,100,68,3,7",  // a stray quote
      "Quillfen,1368,5,1200,100,68,3,\"7\"",
  };
  HistoryLayout ours;
  RowParser reader(ours);
  for (const char* rest : rows) {
    const std::string record = time + server + rest;
    EXPECT_EQ(reader.Row(record), ByFields(record, ours)) << record;
  }
  for (const char* record :
       {"", ",", "2026-12-13T09:02:47Z", "2026-12-13T09:02:47Z,", "2026-12-13T09:02:47Z,a,b,1",
        "2026-12-13T09:02:4Z,a,b,1,,,,,,", "2026-12-13T09:02:47Z1,a,b,1,,,,,,",
        "2026-02-30T09:02:47Z,a,b,1,,,,,,", "2026-12-13T09:02:47Z,a,b,1,,,,,,"}) {
    EXPECT_EQ(reader.Row(record), ByFields(record, ours)) << record;
  }
  EXPECT_TRUE(reader.Row(time + server + rows[0]).has_value());
}

// Rows of another column order, or with more columns, are read by their fields.
TEST(RowParser, ReadsOtherLayoutsByTheirFields) {
  HistoryLayout moved;
  moved.field = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
  HistoryLayout wider;
  wider.fieldCount = 11;
  const std::string a = "a,2026-12-13T09:02:47Z,Quillfen,1368,5,1200,100,68,3,7";
  const std::string b = "2026-12-13T09:02:47Z,a,Quillfen,1368,5,1200,100,68,3,7,x";
  RowParser movedReader(moved);
  RowParser widerReader(wider);
  ASSERT_TRUE(movedReader.Row(a).has_value());
  EXPECT_EQ(movedReader.Row(a)->serverName, "a");
  EXPECT_EQ(movedReader.Row(a), ByFields(a, moved));
  ASSERT_TRUE(widerReader.Row(b).has_value());
  EXPECT_EQ(widerReader.Row(b), ByFields(b, wider));
}

}  // namespace
}  // namespace pelmora
