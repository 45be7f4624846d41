// Reading a name's rows out of a history: only the lines of the asked names and server, in file
// order, whatever the block size the file is read in; lines that are not rows skipped and counted.
#include "history/history_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "encoding/codepage.h"
#include "history/local_time.h"
#include "history_read.h"

namespace pelmora {
namespace {

constexpr std::string_view kHead =
    "\xEF\xBB\xBFtime,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,"
    "duo_rank\r\n";

// The file read in pieces of `block` bytes.
HistoryRead Scan(std::string_view file, std::string_view server,
                 const std::vector<std::string>& names, std::size_t block) {
  MemoryInput input(std::string(file), block);
  return ReadHistoryInput(input, HistoryQuery{std::string(server), names}, block);
}

std::vector<std::int64_t> Powers(const std::vector<HistoryRow>& rows) {
  std::vector<std::int64_t> powers;
  for (const HistoryRow& row : rows) powers.push_back(row.power);
  return powers;
}

constexpr std::size_t kBlocks[] = {1, 2, 3, 7, 16, 64, 1000, kHistoryBlockSize};

TEST(HistoryReader, RowsOfTheAskedNamesInFileOrder) {
  const std::string file =
      std::string(kHead) +
      "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27\r\n"
      "2026-12-01T08:00:01Z,艾欧尼亚,Quill,1,,,,,,\r\n"  // a name that starts the same
      "2026-12-01T08:00:02Z,祖安,Quillfen,2,,,,,,\r\n"   // another server
      "2026-12-01T08:00:03Z,艾欧尼亚,\"a,艾欧尼亚,Quillfen,\",3,,,,,,\r\n"  // inside another name
      "2026-12-01T08:00:04Z,艾欧尼亚,Moonrill,1050,12,980,40,30,102,88\n"   // a bare line feed
      "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n"
      "2026-12-02T08:00:00Z,艾欧尼亚,\"two\nlines\",7,,,,,,\r\n"
      "2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,1377,330,1250,50,77,14,25";  // no final line break
  for (const std::size_t block : kBlocks) {
    const HistoryRead read =
        Scan(file, "艾欧尼亚", {"Quillfen", "Moonrill", "two\nlines", "Nobody"}, block);
    ASSERT_EQ(read.rows.size(), 4u);
    EXPECT_EQ(Powers(read.rows[0]), (std::vector<std::int64_t>{1368, 1380, 1377})) << block;
    EXPECT_EQ(Powers(read.rows[1]), std::vector<std::int64_t>{1050}) << block;
    EXPECT_EQ(Powers(read.rows[2]), std::vector<std::int64_t>{7}) << block;
    EXPECT_TRUE(read.rows[3].empty());
    EXPECT_EQ(read.skippedLines, 0) << block;
    EXPECT_TRUE(read.problem.empty()) << read.problem;
  }
  const HistoryRead comma = Scan(file, "艾欧尼亚", {"a,艾欧尼亚,Quillfen,"}, 5);
  EXPECT_EQ(Powers(comma.rows[0]), std::vector<std::int64_t>{3});
  const HistoryRow expected{1796112000, "艾欧尼亚", "Quillfen", 1368, 321, 1234, 56, 78, 15, 27};
  EXPECT_EQ(Scan(file, "艾欧尼亚", {"Quillfen"}, 9).rows[0][0], expected);
}

// A name's UTF-8 and GBK lines are found by one search for the ASCII they share; lines of other
// names holding the same ASCII are not taken for them, also when several asked names share it.
TEST(HistoryReader, NamesInUtf8AndGbkLinesSharingTheirAscii) {
  const auto line = [](std::string_view name, int power) {
    return "2026-12-01T08:00:00Z,艾欧尼亚," + std::string(name) + "," + std::to_string(power) +
           ",,,,,,\r\n";
  };
  const auto gbk = [&](std::string_view name, int power) {
    return std::string(Utf8ToGbk(line(name, power)));
  };
  const std::string file =
      std::string(kHead) + line("玩家Player1000", 1) + gbk("玩家Player1000", 2) +
      line("别人Player1000", 3) + gbk("别人Player1000", 4) + line("Player1000", 5) +
      line("玩家Player10000", 6) + gbk("玩家Player10000", 7) + line("x玩家Player1000", 8);
  for (const std::size_t block : kBlocks) {
    const HistoryRead all =
        Scan(file, "艾欧尼亚", {"玩家Player1000", "别人Player1000", "Player1000"}, block);
    EXPECT_EQ(Powers(all.rows[0]), (std::vector<std::int64_t>{1, 2})) << block;
    EXPECT_EQ(Powers(all.rows[1]), (std::vector<std::int64_t>{3, 4})) << block;
    EXPECT_EQ(Powers(all.rows[2]), std::vector<std::int64_t>{5}) << block;
    const HistoryRead one = Scan(file, "艾欧尼亚", {"玩家Player10000"}, block);
    EXPECT_EQ(Powers(one.rows[0]), (std::vector<std::int64_t>{6, 7})) << block;
  }
}

// A line cut by a power loss or a killed writer, with the next row on a line of its own (as the
// writer appends it), is skipped and counted; rows after it are read, also when it was cut
// inside a quoted name.
TEST(HistoryReader, CutAndDamagedLines) {
  const struct {
    const char* label;
    std::string file;
    std::vector<std::int64_t> powers;
    long long skipped;
  } cases[] = {
      {"cut in the numbers",
       std::string(kHead) + "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,321,12\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n",
       {1380},
       1},
      {"cut inside a quoted name",
       std::string(kHead) + "2026-12-01T08:00:00Z,艾欧尼亚,\"a,b\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,\"a,b\",1380,,,,,,\r\n",
       {1380},
       1},
      {"cut as the last line",
       std::string(kHead) + "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n"
                            "2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,13",
       {1380},
       1},
      {"edited by hand",
       std::string(kHead) + "yesterday,艾欧尼亚,Quillfen,1300,,,,,,\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,many,,,,,,\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,,\r\n"
                            "2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,1390,,,,,,\r\n"
                            "2026-12-03T08:00:00Z,艾欧尼亚,Other,bad,,,,,,\r\n",
       {1390},
       3},
      // The writer puts a CR LF after a last line that ends in a lone CR: the row before it was
      // whole, and stays a row, whether or not the block it is read in holds a quote.
      {"cut after its CR",
       std::string(kHead) + "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,,,,,,\r\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n",
       {1368, 1380},
       0},
      {"cut after its CR, a quoted name further on",
       std::string(kHead) + "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,,,,,,\r\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n"
                            "2026-12-02T08:00:00Z,艾欧尼亚,\"a,b\",1,,,,,,\r\n",
       {1368, 1380},
       0},
      {"a header without a byte order mark",
       "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank\n"
       "2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,1390,,,,,,\n",
       {1390},
       0},
      {"empty", "", {}, 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t block : kBlocks) {
      const std::string name = std::string(c.label).starts_with("cut inside") ? "a,b" : "Quillfen";
      const HistoryRead read = Scan(c.file, "艾欧尼亚", {name}, block);
      EXPECT_EQ(Powers(read.rows[0]), c.powers) << c.label << ", blocks of " << block;
      EXPECT_EQ(read.skippedLines, c.skipped) << c.label << ", blocks of " << block;
    }
  }
}

// A line longer than any row is passed over without being held whole; the rows around it count.
TEST(HistoryReader, OverlongLineIsSkipped) {
  const std::string row = "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n";
  const std::string file = std::string(kHead) + row + "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen," +
                           std::string(kLongestHistoryRecord + 10, '7') + ",,,,,,\r\n" + row;
  const HistoryRead read = Scan(file, "艾欧尼亚", {"Quillfen"}, 4096);
  EXPECT_EQ(Powers(read.rows[0]), (std::vector<std::int64_t>{1380, 1380}));
}

TEST(HistoryReader, MissingFileHasNoRowsAndNoProblem) {
  const HistoryRead read =
      ReadHistory("no-such-folder/no-such-history.csv", "艾欧尼亚", {"a", "b"});
  EXPECT_EQ(read.rows.size(), 2u);
  EXPECT_TRUE(read.rows[0].empty());
  EXPECT_TRUE(read.problem.empty()) << read.problem;
}

// The input fails after its first piece.
class FailingInput final : public HistoryInput {
 public:
  std::optional<std::size_t> Read(char* buffer, std::size_t) override {
    if (calls_++ > 0) return std::nullopt;
    std::memcpy(buffer, "x\n", 2);
    return 2;
  }
  std::optional<std::size_t> ReadAt(std::uint64_t, char* buffer, std::size_t size) override {
    return Read(buffer, size);
  }

 private:
  int calls_ = 0;
};

TEST(HistoryReader, FailedReadIsAProblem) {
  FailingInput input;
  EXPECT_FALSE(ReadHistoryInput(input, HistoryQuery{"艾欧尼亚", {"a"}}).problem.empty());
}

// What a spreadsheet or a script may save the history as: every field quoted, no byte order
// mark, GBK, CR or LF line ends, columns moved or added, a blank line. Each reads as the rows the
// program wrote.
TEST(HistoryReader, FilesSavedAgainBySpreadsheets) {
  const std::string ours = std::string(kHead) +
                           "2026-12-01T08:00:00Z,艾欧尼亚,雾港旅人,1368,321,1234,56,78,15,27\r\n"
                           "2026-12-02T08:00:00Z,艾欧尼亚,雾港旅人,1380,,,,,,\r\n";
  const auto gbk = [](std::string_view utf8) { return std::string(Utf8ToGbk(utf8)); };
  const std::string header =
      "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank";
  const struct {
    const char* label;
    std::string file;
  } cases[] = {
      {"as written", ours},
      {"every field quoted, no mark",
       "\"time\",\"server\",\"name\",\"power\",\"likes\",\"base_score\",\"win_rate_bonus\","
       "\"wins_bonus\",\"solo_rank\",\"duo_rank\"\n"
       "\"2026-12-01T08:00:00Z\",\"艾欧尼亚\",\"雾港旅人\",\"1368\",\"321\",\"1234\",\"56\",\"78\","
       "\"15\",\"27\"\n"
       "\"2026-12-02T08:00:00Z\",\"艾欧尼亚\",\"雾港旅人\",\"1380\",\"\",\"\",\"\",\"\",\"\","
       "\"\"\n"},
      {"GBK",
       gbk(header + "\r\n2026-12-01T08:00:00Z,艾欧尼亚,雾港旅人,1368,321,1234,56,78,15,27\r\n"
                    "2026-12-02T08:00:00Z,艾欧尼亚,雾港旅人,1380,,,,,,\r\n")},
      {"GBK, then a row recorded into it",
       gbk(header + "\r\n2026-12-01T08:00:00Z,艾欧尼亚,雾港旅人,1368,321,1234,56,78,15,27\r\n") +
           "2026-12-02T08:00:00Z,艾欧尼亚,雾港旅人,1380,,,,,,\r\n"},
      {"CR line ends", header +
                           "\r2026-12-01T08:00:00Z,艾欧尼亚,雾港旅人,1368,321,1234,56,78,15,27\r"
                           "2026-12-02T08:00:00Z,艾欧尼亚,雾港旅人,1380,,,,,,\r"},
      {"columns moved and one added, a blank line",
       "Name,Power,Note,Time,Server,Likes,Base_Score,Win_Rate_Bonus,Wins_Bonus,Solo_Rank,Duo_Rank\n"
       "雾港旅人,1368,\"a note, with a comma\",2026-12-01T08:00:00Z,艾欧尼亚,321,1234,56,78,15,27\n"
       "\n"
       "雾港旅人,1380,,2026-12-02T08:00:00Z,艾欧尼亚,,,,,,\n"},
  };
  for (const auto& c : cases) {
    for (const std::size_t block : {std::size_t{3}, std::size_t{64}, kHistoryBlockSize}) {
      const HistoryRead read = Scan(c.file, "艾欧尼亚", {"雾港旅人"}, block);
      EXPECT_EQ(read.problem, "") << c.label;
      ASSERT_EQ(read.rows[0].size(), 2u) << c.label << ", blocks of " << block;
      EXPECT_EQ(read.rows[0][0],
                (HistoryRow{1796112000, "艾欧尼亚", "雾港旅人", 1368, 321, 1234, 56, 78, 15, 27}))
          << c.label;
      EXPECT_EQ(read.rows[0][1].power, 1380) << c.label;
      EXPECT_EQ(read.skippedLines, 0) << c.label;
    }
  }
}

// A file that is not a history: said, not read as one without rows. A file of nothing but a byte
// order mark and a line end has no rows yet; with anything after that empty first line, it is no
// history, also when a read hands over the first line alone.
TEST(HistoryReader, FilesThatAreNotHistories) {
  for (const std::size_t block : kBlocks) {
    for (const std::string& file :
         {std::string("a,b,c\n1,2,3\n"),
          std::string("2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,1390,,,,,,\n"),
          std::string("time,server,name,power\n"),  // columns missing
          std::string("\n1"), std::string("\xEF\xBB\xBF\r\n") + std::string(kHead),
          std::string(kHead) + "x" /* a header, then anything */}) {
      const HistoryRead read = Scan(file, "艾欧尼亚", {"Quillfen"}, block);
      if (file.starts_with(kHead)) {
        EXPECT_EQ(read.problem, "") << file << ", blocks of " << block;
      } else {
        EXPECT_NE(read.problem.find("not a history file"), std::string::npos)
            << file << ", blocks of " << block;
      }
    }
    for (const std::string& empty : {std::string(), std::string(kHead).substr(0, 3),
                                     std::string("\xEF\xBB\xBF\r\n"), std::string("\n")}) {
      EXPECT_EQ(Scan(empty, "艾欧尼亚", {"Quillfen"}, block).problem, "")
          << empty << ", blocks of " << block;
    }
  }
}

// Rows come out in time order, equal times in file order: two histories joined with cat.
TEST(HistoryReader, RowsInTimeOrder) {
  const std::string file = std::string(kHead) +
                           "2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,3,,,,,,\r\n"
                           "2026-12-04T08:00:00Z,艾欧尼亚,Quillfen,4,,,,,,\r\n"
                           "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1,,,,,,\r\n"
                           "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,20,,,,,,\r\n"
                           "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,21,,,,,,\r\n"
                           "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,22,,,,,,\r\n";
  for (const std::size_t block : {std::size_t{5}, kHistoryBlockSize}) {
    EXPECT_EQ(Powers(Scan(file, "艾欧尼亚", {"Quillfen"}, block).rows[0]),
              (std::vector<std::int64_t>{1, 20, 21, 22, 3, 4}));
  }
}

// The first few skipped lines are named by their numbers, counted as the file's line ends are.
TEST(HistoryReader, SkippedLinesAreNumbered) {
  std::string file = std::string(kHead);
  for (int line = 2; line <= 9; ++line) {
    file += line % 2 == 0 ? "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n"
                          : "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,bad,,,,,,\r\n";
  }
  const HistoryRead read = Scan(file, "艾欧尼亚", {"Quillfen"}, 16);
  EXPECT_EQ(read.skippedLines, 4);
  EXPECT_EQ(read.firstSkippedLines, (std::vector<long long>{3, 5, 7, 9}));
}

// In each of the line ends a file may have, the bad lines are numbered as an editor numbers
// them; five are listed, and as many as there are counted.
TEST(HistoryReader, SkippedLinesAreNumberedInEveryLineEnd) {
  const std::string header =
      "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank";
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    for (const int bad : {5, 6}) {
      std::string file = header + end;
      for (int k = 0; k < bad; ++k) {
        file += "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,," + end +
                "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,bad,,,,,," + end;
      }
      const std::string shown = testing::PrintToString(end) + ", " + std::to_string(bad);
      for (const std::size_t block : {std::size_t{16}, kHistoryBlockSize}) {
        const HistoryRead read = Scan(file, "艾欧尼亚", {"Quillfen"}, block);
        EXPECT_EQ(read.rows[0].size(), static_cast<std::size_t>(bad)) << shown;
        EXPECT_EQ(read.skippedLines, bad) << shown;
        EXPECT_EQ(read.firstSkippedLines, (std::vector<long long>{3, 5, 7, 9, 11})) << shown;
      }
    }
  }
}

// Names that share a run of their bytes are found by one search for it: each asked name's rows,
// in UTF-8 and in GBK, and none of a name that holds the run but was not asked.
TEST(HistoryReader, NamesFoundByOneSharedSearch) {
  const std::string utf8 = std::string(kHead) +
                           "2026-12-01T08:00:00Z,艾欧尼亚,玩家Player0006,1,,,,,,\r\n"
                           "2026-12-01T08:00:00Z,艾欧尼亚,玩家Player0099,2,,,,,,\r\n"
                           "2026-12-01T08:00:00Z,艾欧尼亚,Player0013,3,,,,,,\r\n"
                           "2026-12-01T08:00:00Z,艾欧尼亚,玩家Player0013x,4,,,,,,\r\n";
  const std::string gbk = Utf8ToGbk("2026-12-02T08:00:00Z,艾欧尼亚,玩家Player0013,5,,,,,,\r\n");
  for (const std::size_t block : {std::size_t{16}, kHistoryBlockSize}) {
    const HistoryRead read =
        Scan(utf8 + gbk, "艾欧尼亚", {"玩家Player0006", "玩家Player0013", "Player0013"}, block);
    ASSERT_EQ(read.rows.size(), 3u);
    ASSERT_EQ(read.rows[0].size(), 1u);
    EXPECT_EQ(read.rows[0][0].power, 1);
    ASSERT_EQ(read.rows[1].size(), 1u);
    EXPECT_EQ(read.rows[1][0].power, 5);
    ASSERT_EQ(read.rows[2].size(), 1u);
    EXPECT_EQ(read.rows[2][0].power, 3);
  }
}

// A file a spreadsheet saved as GBK counts its damaged lines as a UTF-8 one does.
TEST(HistoryReader, SkippedLinesOfAGbkFileAreCounted) {
  const std::string utf8 = std::string(
                               "time,server,name,power,likes,base_score,win_rate_bonus,"
                               "wins_bonus,solo_rank,duo_rank\r\n") +
                           "2026-12-02T08:00:00Z,艾欧尼亚,雾港旅人,2650,,,,,,\r\n"
                           "2026-12-02T09:00:00Z,艾欧尼亚,雾港旅人,bad,,,,,,\r\n"
                           "2026-12-02T09:00:00Z,祖安,雾港旅人,bad,,,,,,\r\n"
                           "2026-12-03T08:00:00Z,艾欧尼亚,雾港旅人,2,,,,,\r\n";
  for (const std::string& file : {utf8, std::string(Utf8ToGbk(utf8))}) {
    const HistoryRead read = Scan(file, "艾欧尼亚", {"雾港旅人"}, kHistoryBlockSize);
    EXPECT_EQ(read.rows[0].size(), 1u);
    EXPECT_EQ(read.skippedLines, 2);
    EXPECT_EQ(read.firstSkippedLines, (std::vector<long long>{3, 5}));
  }
}

// A row typed or saved back by a spreadsheet in its own time form is read in local time; one whose
// date or time is not real is counted, never dropped without a word.
TEST(HistoryReader, SpreadsheetTimesAreLocal) {
  const std::string file = std::string(kHead) +
                           "2026/1/5 20:00,艾欧尼亚,Quillfen,1,,,,,,\r\n"
                           "2026-01-05 20:00:30,艾欧尼亚,Quillfen,2,,,,,,\r\n"
                           "2026/12/31 23:59:59,艾欧尼亚,Quillfen,3,,,,,,\r\n"
                           "2026/2/29 20:00,艾欧尼亚,Quillfen,4,,,,,,\r\n"
                           "2026/1/5 24:00,艾欧尼亚,Quillfen,5,,,,,,\r\n"
                           "2026/1-5 20:00,艾欧尼亚,Quillfen,6,,,,,,\r\n"
                           "2026/1/5 20:0,艾欧尼亚,Quillfen,7,,,,,,\r\n"
                           "26/1/5 20:00,艾欧尼亚,Quillfen,8,,,,,,\r\n";
  const HistoryRead read = Scan(file, "艾欧尼亚", {"Quillfen"}, kHistoryBlockSize);
  ASSERT_EQ(read.rows[0].size(), 3u);
  EXPECT_EQ(read.rows[0][0].time, FromLocalTime({2026, 1, 5, 20, 0, 0, 0}));
  EXPECT_EQ(read.rows[0][1].time, FromLocalTime({2026, 1, 5, 20, 0, 30, 0}));
  EXPECT_EQ(read.rows[0][2].time, FromLocalTime({2026, 12, 31, 23, 59, 59, 0}));
  EXPECT_EQ(read.skippedLines, 5);
  EXPECT_EQ(read.firstSkippedLines, (std::vector<long long>{5, 6, 7, 8, 9}));
}

// --since and --until come to the reader as since <= time < until: a row at since is in, a row
// at until is out, and the seconds next to them fall on their sides.
TEST(HistoryReader, SinceAndUntilAreHalfOpen) {
  const std::int64_t since = 1796083200;  // 2026-12-01T00:00:00Z
  const std::int64_t until = 1796256000;  // 2026-12-03T00:00:00Z
  const std::string file = std::string(kHead) +
                           "2026-11-30T23:59:59Z,艾欧尼亚,Quillfen,1,,,,,,\r\n"
                           "2026-12-01T00:00:00Z,艾欧尼亚,Quillfen,2,,,,,,\r\n"
                           "2026-12-02T23:59:59Z,艾欧尼亚,Quillfen,3,,,,,,\r\n"
                           "2026-12-03T00:00:00Z,艾欧尼亚,Quillfen,4,,,,,,\r\n";
  const struct {
    std::int64_t since;
    std::int64_t until;
    std::vector<std::int64_t> powers;
  } cases[] = {
      {since, until, {2, 3}},  {since - 1, until + 1, {1, 2, 3, 4}},
      {since + 1, until, {3}}, {since, until - 1, {2}},
      {until, until, {}},
  };
  for (const auto& c : cases) {
    MemoryInput input(file, 64);
    HistoryQuery query{"艾欧尼亚", {"Quillfen"}};
    query.since = c.since;
    query.until = c.until;
    const HistoryRead read = ReadHistoryInput(input, query, 64);
    EXPECT_EQ(Powers(read.rows[0]), c.powers) << c.since << ".." << c.until;
  }
}

}  // namespace
}  // namespace pelmora
