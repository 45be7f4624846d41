// The history's rows: UTC times, RFC 4180 fields, the line a row is written as and read back from.
#include <gtest/gtest.h>

#include "encoding/escaping.h"
#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/history_line.h"
#include "history/utc_time.h"
#include "history_read.h"

namespace pelmora {
namespace {

TEST(HistoryRow, UtcTimeText) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},  // a leap day of a year divisible by 400
      {1798761599, "2026-12-31T23:59:59Z"},
      {1765584000, "2025-12-13T00:00:00Z"},
      {1797152567, "2026-12-13T09:02:47Z"},  // hours, minutes and seconds all differ
      {-1, "1969-12-31T23:59:59Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UtcTimeText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(ParseUtcTime(c.text), c.seconds) << c.text;
  }
}

TEST(HistoryRow, TimesThatDoNotParse) {
  for (const char* text : {"", "2026-12-13 08:00:00Z", "2026-12-13T08:00:00", "2026-12-13T08:00Z",
                           "2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z", "1900-02-29T00:00:00Z",
                           "2026-04-31T00:00:00Z", "2026-12-13T24:00:00Z", "2026-12-13T08:60:00Z",
                           "2026-12-13T08:00:60Z", "2026-12-13T08:00:00z", "+026-12-13T08:00:00Z",
                           "2026-12-13T08:00:00Z ", "２026-12-13T08:00:00Z"}) {
    EXPECT_EQ(ParseUtcTime(text), std::nullopt) << text;
  }
}

// The reader and writer that keep the last day agree with the plain ones on every time of a walk
// across midnights (before the epoch too), and a bad time of the kept day is still refused.
TEST(HistoryRow, TimesReadAndWrittenAlongADay) {
  UtcTimeReader reader;
  UtcTimeWriter writer;
  for (const std::int64_t start : {std::int64_t{-86400 * 2}, std::int64_t{1797120000}}) {
    for (std::int64_t seconds = start - 7; seconds < start + 3 * 86400; seconds += 3593) {
      const std::string text = UtcTimeText(seconds);
      const auto written = writer.Chars(seconds);
      EXPECT_EQ(std::string(written.begin(), written.end()), text);
      EXPECT_EQ(reader.Seconds(text), seconds) << text;
    }
  }
  for (const char* bad : {"2026-12-13T24:00:00Z", "2026-12-13T08:60:00Z", "2026-12-13T08:00:00z",
                          "2026-12-13T08:00:0xZ", "2026-12-13T08:00:00", "2026-12-13T08-00:00Z"}) {
    ASSERT_EQ(reader.Seconds("2026-12-13T07:00:00Z"), 1797145200);
    EXPECT_EQ(reader.Seconds(bad), std::nullopt) << bad;
  }
}

TEST(HistoryRow, CsvFieldQuotesWhatNeedsIt) {
  const struct {
    const char* value;
    const char* field;
  } cases[] = {
      {"Quillfen", "Quillfen"},
      {"风 之子", "风 之子"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rlf", "\"cr\rlf\""},
      {"Tide+Stone", "Tide+Stone"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.value), c.field) << c.value;
}

HistoryRow FullRow(std::string name) {
  return {1765584000, "艾欧尼亚", std::move(name), 1368, 321, 1234, 56, 78, 15, 27};
}

TEST(HistoryRow, Lines) {
  EXPECT_EQ(HistoryLine(FullRow("Quillfen")),
            "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27\r\n");
  const HistoryRow powerOnly{1765584000, "恕瑞玛", "a,\"b\"", 1368, {}, {}, {}, {}, {}, {}};
  EXPECT_EQ(HistoryLine(powerOnly), "2025-12-13T00:00:00Z,恕瑞玛,\"a,\"\"b\"\"\",1368,,,,,,\r\n");
}

// Whatever the name holds, its line reads back as the row.
TEST(HistoryRow, LinesReadBack) {
  for (const char* name :
       {"Quillfen", "a,b", "\"", "\"\"", "x\"y,z", "two\r\nlines", ",", "", " spaced ", "雾港旅人",
        "-Ash-", "=1+1", "+86", "@x", "'", "'=x", "''", "=HYPERLINK(\"http://x\",\"click\")"}) {
    const HistoryRow row = FullRow(name);
    std::string line = HistoryLine(row);
    line.resize(line.size() - 2);
    EXPECT_EQ(ParseHistoryRecord(line), row) << name;
  }
  HistoryRow negative = FullRow("n");
  negative.power = -45;
  negative.winRateBonus = -2147483647 - 1;
  std::string line = HistoryLine(negative);
  EXPECT_EQ(ParseHistoryRecord(line.substr(0, line.size() - 2)), negative);
}

// A name a spreadsheet would take for a formula is kept behind an apostrophe; so is one that
// begins with an apostrophe, so that reading back takes off exactly the one added.
TEST(HistoryRow, NamesKeptAsText) {
  const struct {
    const char* name;
    const char* stored;
  } cases[] = {
      {"=1+1", "'=1+1"}, {"+86", "'+86"}, {"-Ash-", "'-Ash-"},      {"@x", "'@x"},  {"\tx", "'\tx"},
      {"\rx", "'\rx"},   {"'x", "''x"},   {"Quillfen", "Quillfen"}, {"a=b", "a=b"}, {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormulaGuarded(c.name), c.stored) << c.name;
    EXPECT_EQ(FormulaUnguarded(c.stored), c.name) << c.name;
  }
}

// A header places each column by its name (spaces around it and case ignored, other columns
// passed over); a header that lacks one of ours, or names one twice, is not a history's.
TEST(HistoryRow, HeaderPlacesTheColumns) {
  const std::string ours =
      "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank";
  const struct {
    std::string header;
    std::size_t powerAt;  // 0: not a history's header
    std::size_t fieldCount;
  } cases[] = {
      {ours, 3, 10},
      {"note," + ours, 4, 11},
      {"Name,POWER,Time,Server,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank", 1,
       10},
      {" time , server,name, power ,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank",
       3, 10},
      {"time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank", 0, 0},
      {ours + ",power", 0, 0},
      {ours + ",Power ", 0, 0},
      {"time,time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank",
       0, 0},
      {"time,server,name,powers,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank", 0,
       0},
  };
  for (const auto& c : cases) {
    CsvSplitter fields;
    ASSERT_TRUE(fields.Split(c.header)) << c.header;
    const auto layout = ReadHistoryHeader(fields.fields());
    if (c.powerAt == 0) {
      EXPECT_FALSE(layout) << c.header;
      continue;
    }
    ASSERT_TRUE(layout) << c.header;
    EXPECT_EQ(layout->field[static_cast<std::size_t>(HistoryColumn::kPower)], c.powerAt)
        << c.header;
    EXPECT_EQ(layout->fieldCount, c.fieldCount) << c.header;
  }
}

// The power holds half of a 64-bit number either way, so two powers' difference always fits;
// the other numbers are 32-bit. One past each end is not a row.
TEST(HistoryRow, NumbersAtTheEndsOfTheirRanges) {
  const auto record = [](std::string_view power, std::string_view likes) {
    return "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen," + std::string(power) + "," +
           std::string(likes) + ",,,,,";
  };
  const struct {
    const char* power;
    const char* likes;
    bool row;
  } cases[] = {
      {"4611686018427387903", "", true},
      {"4611686018427387904", "", false},
      {"-4611686018427387904", "", true},
      {"-4611686018427387905", "", false},
      {"18446744073709551616", "", false},  // past 64 bits
      {"0", "2147483647", true},
      {"0", "2147483648", false},
      {"0", "-2147483648", true},
      {"0", "-2147483649", false},
      {"-", "", false},
      {"0", "-", false},
  };
  for (const auto& c : cases) {
    const auto row = ParseHistoryRecord(record(c.power, c.likes));
    EXPECT_EQ(row.has_value(), c.row) << c.power << " " << c.likes;
  }
}

TEST(HistoryRow, RecordsThatAreNotRows) {
  const char* cases[] = {
      "",
      "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank",
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,1368,321,1234,56,78,15",       // nine fields
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27,1",  // eleven
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,,321,1234,56,78,15,27",        // no power
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,13x8,321,1234,56,78,15,27",    // not a number
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,+1368,321,1234,56,78,15,27",
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,1368,3.5,1234,56,78,15,27",
      "2025-12-13T00:00:00Z,艾欧尼亚,Quillfen,1368,2147483648,1234,56,78,15,27",  // past int
      "2025-12-13T00:00:00,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27",          // no Z
      "2025-12-13 0:00:0,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27",            // one digit
      "2025-12-13T00:00:00Z,艾欧尼亚,\"Quill\"fen,1368,321,1234,56,78,15,27",     // after the quote
      "2025-12-13T00:00:00Z,艾欧尼亚,\"Quillfen,1368,321,1234,56,78,15,27",       // left open
      "2025-12-13T00:00:00Z,艾欧尼亚,Qu\"illfen,1368,321,1234,56,78,15,27",       // stray quote
  };
  for (const char* record : cases) EXPECT_EQ(ParseHistoryRecord(record), std::nullopt) << record;
}

}  // namespace
}  // namespace pelmora
