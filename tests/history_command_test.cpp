// pelmora-cli's history command through the command line: --record writes a row for a found
// lookup and for nothing else, --history reads them back as text and JSON, and the options,
// places and exit statuses around them. Lookups go to the local profile service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "cli/cli.h"
#include "history/history_line.h"
#include "history/utc_time.h"
#include "history_view/history_clock.h"
#include "local_service.h"
#include "memory_streams.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int status;
  MemoryStreams output;
};

CliRun Cli(const std::vector<std::string>& args) {
  CliRun run{};
  run.status = RunCli(args, run.output);
  return run;
}

std::string Contents(const std::string& path) {
  std::ifstream file(fs::u8path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream(fs::u8path(path), std::ios::binary) << bytes;
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

const std::string kHead =
    "\xEF\xBB\xBFtime,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,"
    "duo_rank\r\n";
const std::string kQuillfen =
    "Quillfen的资料信息：\n321 (赞)\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\n"
    "15/27 (单排/双排)\n";

// A folder of the test's own, removed afterwards; `history` is a file in it.
class HistoryCliTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("pelmora-history-cli-") + test->name() +
                                           "-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    history = Path("history.csv");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
  std::string history;
};

// The history's lines after the header, each with its time checked to lie between `from` and
// now and then replaced by "T".
std::vector<std::string> RowsSince(const std::string& contents, std::int64_t from) {
  std::vector<std::string> rows;
  if (contents.empty()) return rows;
  EXPECT_EQ(contents.substr(0, kHead.size()), kHead);
  std::istringstream lines(contents.substr(kHead.size()));
  for (std::string line; std::getline(lines, line);) {
    const auto time = ParseUtcTime(line.substr(0, 20));
    EXPECT_TRUE(time && *time >= from && *time <= Now()) << line;
    rows.push_back("T" + line.substr(20));
  }
  return rows;
}

// A row is written for a found lookup, full or power-only, and for no failure; the report is
// printed as without --record.
TEST_F(HistoryCliTest, RowsForFoundLookupsOnly) {
  REQUIRE_LOCAL_SERVICE(host);
  const struct {
    std::vector<std::string> args;  // before SERVER and NAMEs
    std::vector<std::string> names;
    std::vector<std::string> rows;
    int status;
  } cases[] = {
      {{}, {"Quillfen"}, {"T,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27\r"}, 0},
      {{"--power-only"}, {"Quillfen"}, {"T,艾欧尼亚,Quillfen,1368,,,,,,\r"}, 0},
      {{}, {"Nobody", "~empty", "~close-before-ranks"}, {}, 1},
      // The power-only report of a page cut before the ranks is whole, so it is found.
      {{"--power-only"},
       {"~close-before-ranks", "Nobody"},
       {"T,艾欧尼亚,~close-before-ranks,1368,,,,,,\r"},
       1},
      {{"--jobs", "3"},
       {"~after-200-Quillfen", "Nobody", "~after-0-Quillfen"},
       {"T,艾欧尼亚,~after-200-Quillfen,1368,321,1234,56,78,15,27\r",
        "T,艾欧尼亚,~after-0-Quillfen,1368,321,1234,56,78,15,27\r"},
       1},
  };
  for (const auto& c : cases) {
    fs::remove(history);
    std::vector<std::string> lookup = c.args;
    lookup.insert(lookup.end(), {"--host", host, "1"});
    lookup.insert(lookup.end(), c.names.begin(), c.names.end());
    std::vector<std::string> recorded = {"--record", "--history-file", history};
    recorded.insert(recorded.end(), lookup.begin(), lookup.end());
    const std::int64_t from = Now();
    const CliRun run = Cli(recorded);
    const std::string shown = testing::PrintToString(recorded);
    EXPECT_EQ(run.status, c.status) << shown << run.output.err;
    EXPECT_EQ(run.output.err, "") << shown;
    std::vector<std::string> rows = RowsSince(Contents(history), from);
    std::vector<std::string> expected = c.rows;
    std::sort(rows.begin(), rows.end());  // --jobs: in the order the lookups ended
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << shown;
    // The report is the one printed without --record.
    const CliRun plain = Cli(lookup);
    EXPECT_EQ(run.output.out, plain.output.out) << shown;
    EXPECT_EQ(run.status, plain.status) << shown;
  }
}

// Names with the characters CSV quotes are written quoted and read back as given.
TEST_F(HistoryCliTest, NamesQuotedAndReadBack) {
  REQUIRE_LOCAL_SERVICE(host);
  const struct {
    std::string name;
    std::string field;  // as the file holds it
  } cases[] = {
      {"~step-0-a,b", "\"~step-0-a,b\""},
      {"~step-0-say \"hi\"", "\"~step-0-say \"\"hi\"\"\""},
      // A name with a line break is refused before anything is written (cli_test.cpp's
      // NamesWithControlCharactersAreRefusedInEveryMode), so the quoted fields here hold none.
      {"~step-0-\"", "\"~step-0-\"\"\""},
      {"~step-0-,\",", "\"~step-0-,\"\",\""},
      {"~step-0-风 之子", "~step-0-风 之子"},
  };
  for (const auto& c : cases) {
    fs::remove(history);
    const CliRun run = Cli({"--record", "--history-file", history, "--host", host, "1", c.name});
    EXPECT_EQ(run.status, 0) << c.field << run.output.err;
    const std::string contents = Contents(history);
    EXPECT_EQ(contents.substr(kHead.size() + 20),
              ",艾欧尼亚," + c.field + ",1368,321,1234,56,78,15,27\r\n");
    const CliRun shown = Cli({"--history", "--json", "--history-file", history, "1", c.name});
    EXPECT_EQ(shown.status, 0) << c.field << shown.output.err;
    EXPECT_EQ(shown.output.err, "");
    EXPECT_NE(shown.output.out.find(",\"power\":1368,"), std::string::npos) << shown.output.out;
    EXPECT_EQ(std::count(shown.output.out.begin(), shown.output.out.end(), '\n'), 1)
        << shown.output.out;
  }
}

// A row that cannot be written: the report is printed all the same, stderr names the file and
// says why, and the status is 1. A history that cannot be read is said the same way.
TEST_F(HistoryCliTest, PlacesThatCannotBeWrittenOrRead) {
  REQUIRE_LOCAL_SERVICE(host);
  fs::create_directories(folder_ / "a-folder");
  Write(Path("a-file"), "x");
  for (const std::string& place : {Path("a-folder"), Path("a-file/history.csv")}) {
    const CliRun run = Cli({"--record", "--history-file", place, "--host", host, "1", "Quillfen"});
    EXPECT_EQ(run.status, 1) << place;
    EXPECT_EQ(run.output.out, kQuillfen) << place;
    EXPECT_EQ(run.output.err.rfind("pelmora-cli: the history was not written: " + place + ": ", 0),
              0u)
        << run.output.err;
    EXPECT_GT(run.output.err.size(), 44 + place.size() + 4) << "no reason: " << run.output.err;
    EXPECT_EQ(std::count(run.output.err.begin(), run.output.err.end(), '\n'), 1) << run.output.err;
  }
  // Several rows that fail alike say so once.
  const CliRun twice = Cli({"--record", "--history-file", Path("a-folder"), "--host", host, "1",
                            "Quillfen", "Quillfen"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(std::count(twice.output.err.begin(), twice.output.err.end(), '\n'), 1)
      << twice.output.err;

  const CliRun unreadable = Cli({"--history", "--history-file", Path("a-folder"), "1", "Quillfen"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.output.out, "");
  EXPECT_EQ(unreadable.output.err.rfind(
                "pelmora-cli: the history cannot be read: " + Path("a-folder"), 0),
            0u)
      << unreadable.output.err;
}

// A cut last line: the next row starts on a line of its own, and --history skips the cut line
// and says so, without failing.
TEST_F(HistoryCliTest, CutLastLine) {
  REQUIRE_LOCAL_SERVICE(host);
  const std::string cut = kHead + "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,321,12";
  Write(history, cut);
  const CliRun run = Cli({"--record", "--history-file", history, "--host", host, "1", "Quillfen"});
  EXPECT_EQ(run.status, 0) << run.output.err;
  const std::string contents = Contents(history);
  ASSERT_EQ(contents.substr(0, cut.size() + 2), cut + "\r\n");
  EXPECT_EQ(contents.substr(cut.size() + 2 + 20),
            ",艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27\r\n");

  const CliRun shown = Cli({"--history", "--json", "--history-file", history, "1", "Quillfen"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(std::count(shown.output.out.begin(), shown.output.out.end(), '\n'), 1);
  EXPECT_EQ(shown.output.err,
            "pelmora-cli: " + history + ": skipped 1 line that is not a row (line 2)\n");
}

const std::string kFixture =
    kHead +
    "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27\r\n"
    "2026-12-01T08:00:05Z,祖安,Quillfen,900,1,800,50,50,400,350\r\n"
    "2026-12-02T08:00:00Z,艾欧尼亚,\"a,b\",700,,,,,,\r\n"
    "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1380,,,,,,\r\n"
    "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,not a number,,,,,,\r\n"
    "2026-12-03T08:00:00Z,艾欧尼亚,Quillfen,1377,330,1250,50,77,1024,9\r\n";

const std::string kQuillfenJson =
    "{\"time\":\"2026-12-01T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
    "\"serverIndex\":1,"
    "\"name\":\"Quillfen\",\"power\":1368,\"likes\":321,\"baseScore\":1234,"
    "\"winRateBonus\":56,\"winsBonus\":78,\"soloRank\":15,\"duoRank\":27}\n"
    "{\"time\":\"2026-12-02T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
    "\"serverIndex\":1,"
    "\"name\":\"Quillfen\",\"power\":1380,\"likes\":null,\"baseScore\":null,"
    "\"winRateBonus\":null,\"winsBonus\":null,\"soloRank\":null,\"duoRank\":null}\n"
    "{\"time\":\"2026-12-03T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
    "\"serverIndex\":1,"
    "\"name\":\"Quillfen\",\"power\":1377,\"likes\":330,\"baseScore\":1250,"
    "\"winRateBonus\":50,\"winsBonus\":77,\"soloRank\":1024,\"duoRank\":9}\n";

// --history of the fixture: the server by any of its names, names in argument order, the exit
// status 1 with a message for a name without rows, the bad line counted.
TEST_F(HistoryCliTest, ShowsTheRowsOfEachName) {
  Write(history, kFixture);
  const std::string skipped =
      "pelmora-cli: " + history + ": skipped 1 line that is not a row (line 6)\n";
  const struct {
    std::vector<std::string> args;  // after --history --history-file FILE
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {{"--json", "1", "Quillfen"}, kQuillfenJson, skipped, 0},
      {{"--json", "艾欧尼亚", "Quillfen"}, kQuillfenJson, skipped, 0},
      {{"--json", "电信一", "Quillfen"}, kQuillfenJson, skipped, 0},
      {{"--json", "2", "Quillfen"},
       "{\"time\":\"2026-12-01T08:00:05Z\",\"server\":\"电信二\",\"serverName\":\"祖安\","
       "\"serverIndex\":2,"
       "\"name\":\"Quillfen\",\"power\":900,\"likes\":1,\"baseScore\":800,"
       "\"winRateBonus\":50,\"winsBonus\":50,\"soloRank\":400,\"duoRank\":350}\n",
       "",
       0},
      {{"--json", "1", "a,b", "Quillfen"},
       "{\"time\":\"2026-12-02T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
       "\"serverIndex\":1,"
       "\"name\":\"a,b\",\"power\":700,\"likes\":null,\"baseScore\":null,"
       "\"winRateBonus\":null,\"winsBonus\":null,\"soloRank\":null,\"duoRank\":null}\n" +
           kQuillfenJson,
       skipped,
       0},
      {{"--json", "1", "Nobody", "Quillfen", "quillfen"},
       kQuillfenJson,
       skipped + "pelmora-cli: no rows of 'Nobody' on 艾欧尼亚 in " + history +
           "\npelmora-cli: no rows of 'quillfen' on 艾欧尼亚 in " + history + "\n",
       1},
      {{"1", "a,b"},
       "a,b · 艾欧尼亚\n"
       "time              power  change  likes  solo  duo\n" +
           LocalMinuteText(1796198400) +
           "    700\n▄  first 700  last 700  lowest 700  highest 700\n",
       "",
       0},
      {{"1", "a,b", "a,b"},
       "a,b · 艾欧尼亚\n"
       "time              power  change  likes  solo  duo\n" +
           LocalMinuteText(1796198400) +
           "    700\n▄  first 700  last 700  lowest 700  highest 700\n\n"
           "a,b · 艾欧尼亚\n"
           "time              power  change  likes  solo  duo\n" +
           LocalMinuteText(1796198400) +
           "    700\n▄  first 700  last 700  lowest 700  highest 700\n",
       "",
       0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--history", "--history-file", history};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);
    const std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_EQ(run.output.out, c.out) << shown;
    EXPECT_EQ(run.output.err, c.err) << shown;
  }

  // A history that does not exist is said to be missing, with the setting that named it.
  const CliRun none = Cli({"--history", "--history-file", Path("none.csv"), "1", "Quillfen"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.output.out, "");
  EXPECT_EQ(none.output.err, "pelmora-cli: the history file " + Path("none.csv") +
                                 " does not exist (named by --history-file)\n");
}

// --svg writes the chart of the names with rows beside the text; a chart that cannot be written
// is said on stderr with status 1, and none is written when no name has rows.
TEST_F(HistoryCliTest, ChartFile) {
  Write(history, kFixture);
  const std::string chart = Path("chart.svg");
  const CliRun run =
      Cli({"--history", "--svg", chart, "--history-file", history, "1", "Quillfen", "a,b"});
  EXPECT_EQ(run.status, 0) << run.output.err;
  EXPECT_NE(run.output.out.find("Quillfen · 艾欧尼亚\n"), std::string::npos) << run.output.out;
  const std::string svg = Contents(chart);
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << svg;
  EXPECT_NE(
      svg.find("<g class=\"series\" stroke=\"#0072B2\" fill=\"#0072B2\">\n<title>Quillfen</title>"),
      std::string::npos);
  EXPECT_NE(svg.find("<title>a,b</title>"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

  fs::create_directories(folder_ / "a-folder");
  const CliRun blocked =
      Cli({"--history", "--svg=" + Path("a-folder"), "--history-file", history, "1", "a,b"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.output.out.find("a,b · 艾欧尼亚\n"), std::string::npos);
  EXPECT_EQ(blocked.output.err.rfind(
                "pelmora-cli: the chart was not written: " + Path("a-folder") + ": ", 0),
            0u)
      << blocked.output.err;

  const CliRun empty =
      Cli({"--history", "--svg", Path("none.svg"), "--history-file", history, "1", "Nobody"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_FALSE(fs::exists(Path("none.svg")));
}

// The history's options that do not go together are usage errors, before anything is read or
// looked up.
TEST_F(HistoryCliTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--record", "--history", "1", "a"}, "--record and --history do not go together"},
      {{"--svg", "c.svg", "1", "a"}, "--svg goes with --history"},
      {{"--record", "--svg", "c.svg", "1", "a"}, "--svg goes with --history"},
      {{"--history-file", "h.csv", "1", "a"},
       "--history-file goes with --record, --history or --table"},
      {{"--table", "--json", "1", "a"}, "--table and --json do not go together"},
      {{"--table", "--power-only", "1", "a"}, "--table and --power-only do not go together"},
      {{"--history", "--table", "--json", "1"}, "--table and --json do not go together"},
      {{"--list-servers", "--table"}, "--list-servers takes no arguments but --json"},
      {{"--history", "--power-only", "1", "a"}, "takes no --power-only"},
      {{"--history", "--jobs", "2", "1", "a"}, "takes no --jobs"},
      {{"--history", "--host", kRefusingHost, "1", "a"}, "takes no --host"},
      {{"--history", "--svg"}, "--svg needs a value"},
      {{"--history", "--svg=", "1", "a"}, "--svg needs a value"},
      {{"--record", "--history-file", "", "1", "a"}, "--history-file needs a value"},
      {{"--history-file"}, "--history-file needs a value"},
      {{"--history"}, "expected SERVER and NAME"},
      {{"--table", "1"}, "expected SERVER and NAME"},
      {{"--history", "25", "a"}, "unknown server '25'"},
      {{"--history", "1", ""}, "the name to look up is empty"},
      {{"--list-servers", "--record"}, "--list-servers and --record do not go together"},
      {{"--list-servers", "--json", "1"}, "--list-servers takes no arguments but --json"},
      {{"--history", "--json", "--svg", "-", "1", "a"}, "--json and --svg - do not go together"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    const std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.output.out, "") << shown;
    EXPECT_NE(run.output.err.find(c.error), std::string::npos) << shown << run.output.err;
    // The error on one line, then the pointer to --help.
    EXPECT_TRUE(run.output.err.ends_with(std::string(c.error) +
                                         "\nTry 'pelmora-cli --help' for more information.\n"))
        << shown << run.output.err;
  }
  EXPECT_FALSE(fs::exists("h.csv"));
  EXPECT_FALSE(fs::exists("c.svg"));
}

// No output ever lands on the history: not the chart, not standard output or error, by any path
// to the file (a link too). Usage error, the file untouched.
TEST_F(HistoryCliTest, NoOutputOntoTheHistory) {
  Write(history, kFixture);
  // A symbolic link where the system makes one (Wine does not), else a hard link.
  std::error_code linkError;
  fs::create_symlink(history, Path("link.csv"), linkError);
  if (linkError) fs::create_hard_link(history, Path("link.csv"), linkError);
  ASSERT_FALSE(linkError) << linkError.message();
  const struct {
    std::vector<std::string> args;
    std::string outputFile;  // what standard output writes to
    std::string error;
  } cases[] = {
      {{"--history", "--history-file", history, "--svg", history, "1", "Quillfen"},
       "",
       "--svg names the history file"},
      {{"--history", "--history-file", history, "--svg", Path("link.csv"), "1", "Quillfen"},
       "",
       "--svg names the history file"},
      {{"--history", "--history-file", Path("link.csv"), "--svg", Path("./history.csv"), "1",
        "Quillfen"},
       "",
       "--svg names the history file"},
      {{"--history", "--history-file", history, "1", "Quillfen"},
       history,
       "standard output or standard error is the history file"},
      {{"--record", "--history-file", history, "--host", kRefusingHost, "1", "Quillfen"},
       history,
       "standard output or standard error is the history file"},
  };
  for (const auto& c : cases) {
    CliRun run{};
    run.output.outputFile = c.outputFile;
    run.status = RunCli(c.args, run.output);
    const std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.output.err.find(c.error), std::string::npos) << shown << run.output.err;
    EXPECT_EQ(run.output.out, "") << shown;
    EXPECT_EQ(Contents(history), kFixture) << shown;
  }
}

// --record adds rows only to a history: a file of another program is left as it is, the report
// still printed, exit status 1.
TEST_F(HistoryCliTest, RecordOnlyIntoAHistory) {
  REQUIRE_LOCAL_SERVICE(host);
  const std::string other = "name,score\nQuillfen,12\n";
  Write(history, other);
  const CliRun run = Cli({"--record", "--history-file", history, "--host", host, "1", "Quillfen"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.out, kQuillfen);
  EXPECT_NE(run.output.err.find("not a history file"), std::string::npos) << run.output.err;
  EXPECT_EQ(Contents(history), other);
  const CliRun shown = Cli({"--history", "--history-file", history, "1", "Quillfen"});
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(shown.output.err.find("not a history file"), std::string::npos) << shown.output.err;
}

// One lookup's JSON and the history's JSON of the row it recorded name the server alike.
TEST_F(HistoryCliTest, BothJsonOutputsNameTheServerAlike) {
  REQUIRE_LOCAL_SERVICE(host);
  const CliRun lookup = Cli(
      {"--record", "--json", "--history-file", history, "--host", host, "艾欧尼亚", "Quillfen"});
  ASSERT_EQ(lookup.status, 0) << lookup.output.err;
  const CliRun shown = Cli({"--history", "--json", "--history-file", history, "1", "Quillfen"});
  ASSERT_EQ(shown.status, 0) << shown.output.err;
  for (const std::string_view key :
       {"\"server\":\"电信一\"", "\"serverName\":\"艾欧尼亚\"", "\"serverIndex\":1,"}) {
    EXPECT_NE(lookup.output.out.find(key), std::string::npos) << key << lookup.output.out;
    EXPECT_NE(shown.output.out.find(key), std::string::npos) << key << shown.output.out;
  }
}

// The four-digit powers --history --json shows of Quillfen's rows with these limits, each
// followed by a space.
std::string JsonPowers(const std::string& history, const std::vector<std::string>& limits) {
  std::vector<std::string> args = {"--history", "--json", "--history-file", history};
  args.insert(args.end(), limits.begin(), limits.end());
  args.insert(args.end(), {"1", "Quillfen"});
  const CliRun run = Cli(args);
  std::string found;
  for (std::size_t at = run.output.out.find("\"power\":"); at != std::string::npos;
       at = run.output.out.find("\"power\":", at + 1)) {
    found += run.output.out.substr(at + 8, 4) + " ";
  }
  return found;
}

// --last, --since and --until limit every output; dates are local.
TEST_F(HistoryCliTest, Limits) {
  Write(history, kFixture);
  const auto powers = [&](const std::vector<std::string>& limits) {
    return JsonPowers(history, limits);
  };
  const std::string day1 = LocalMinuteText(1796112000).substr(0, 10);
  const std::string day2 = LocalMinuteText(1796198400).substr(0, 10);
  EXPECT_EQ(powers({}), "1368 1380 1377 ");
  EXPECT_EQ(powers({"--last", "2"}), "1380 1377 ");
  EXPECT_EQ(powers({"--last", "9"}), "1368 1380 1377 ");
  EXPECT_EQ(powers({"--last", "3"}), "1368 1380 1377 ");
  EXPECT_EQ(powers({"--last", "1"}), "1377 ");
  EXPECT_EQ(powers({"--since", day2}), "1380 1377 ");
  EXPECT_EQ(powers({"--until", day1}), "1368 ");
  EXPECT_EQ(powers({"--since", day2, "--until", day2, "--last", "1"}), "1380 ");
  EXPECT_EQ(Cli({"--history", "--history-file", history, "--since", "2026-02-30", "1", "a"}).status,
            2);
  EXPECT_EQ(Cli({"--history", "--history-file", history, "--last", "0", "1", "a"}).status, 2);
  EXPECT_EQ(Cli({"--record", "--last", "2", "1", "a"}).status, 2);
}

// --since DATE starts at that day's local midnight and --until DATE ends at the next one: a row
// at that midnight is the later day's, a row a second before it the earlier day's.
TEST_F(HistoryCliTest, LimitsAtLocalMidnight) {
  const std::int64_t midnight = FromLocalTime({2026, 12, 2, 0, 0, 0, 0});
  Write(history, kHead + UtcTimeText(midnight - 1) + ",艾欧尼亚,Quillfen,1111,,,,,,\r\n" +
                     UtcTimeText(midnight) + ",艾欧尼亚,Quillfen,2222,,,,,,\r\n");
  const auto powers = [&](const std::vector<std::string>& limits) {
    return JsonPowers(history, limits);
  };
  EXPECT_EQ(powers({"--until", "2026-12-01"}), "1111 ");
  EXPECT_EQ(powers({"--since", "2026-12-02"}), "2222 ");
  EXPECT_EQ(powers({"--since", "2026-12-01", "--until", "2026-12-01"}), "1111 ");
  EXPECT_EQ(powers({"--until", "2026-12-02"}), "1111 2222 ");
  EXPECT_EQ(powers({"--since", "2026-12-03"}), "");
}

// --svg - writes the chart to standard output, in place of the text.
TEST_F(HistoryCliTest, ChartOnStandardOutput) {
  Write(history, kFixture);
  const CliRun run = Cli({"--history", "--history-file", history, "--svg", "-", "1", "Quillfen"});
  EXPECT_EQ(run.status, 0) << run.output.err;
  EXPECT_TRUE(run.output.out.starts_with("<?xml")) << run.output.out;
  EXPECT_FALSE(fs::exists("-"));
}

// The lines of a table with its heading's local time taken out.
std::string WithoutClock(std::string text) {
  return std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"), "T");
}

// --table: the found names ranked by power, equal powers in the names' order, each one's change
// since its latest row on the server (none without one; the rows of another server do not
// count), then the names not found. With --record the change is from the row before this
// lookup's, and the lookups are recorded.
TEST_F(HistoryCliTest, TeamTable) {
  const std::string host = LocalServiceHost();
  if (host.empty()) GTEST_SKIP() << "the local profile service is not running";
  // A name 21 columns wide whose power rises 25 a request: looked up once here, 1393 in the
  // table (风 takes two columns).
  const std::string riser =
      "~step-25-" + std::to_string(1000000000 + std::random_device{}() % 1000000000) + "风";
  ASSERT_EQ(Cli({"--host", host, "1", riser}).status, 0);
  Write(history, kHead + "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1300,,,,,,\r\n" +
                     "2026-12-02T08:00:00Z,艾欧尼亚,Quillfen,1378,,,,,,\r\n" +
                     "2026-12-03T08:00:00Z,祖安,Quillfen,9999,,,,,,\r\n" +
                     "2026-12-01T08:00:00Z,艾欧尼亚," + riser + ",1393,,,,,,\r\n");
  const CliRun run = Cli({"--table", "--host", host, "--history-file", history, "1", "Nobody",
                          "Quillfen", "~after-200-Quillfen", riser, "~404"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.err, "");
  EXPECT_EQ(
      WithoutClock(run.output.out),
      "艾欧尼亚 · T\n"
      "rank  name                   power  change  base  win rate  wins  likes  solo  duo\n"
      "   1  " +
          riser +
          "   1393       0  1259        56    78    321    15   27\n"
          "   2  Quillfen                1368     -10  1234        56    78    321    15   27\n"
          "   3  ~after-200-Quillfen     1368          1234        56    78    321    15   27\n"
          "\n"
          "Nobody: no profile found\n"
          "~404: no profile found\n");

  // With --record: the change from the row before this lookup's, which is then written.
  const auto quillfenLine = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--table", "--host", host, "1", "Quillfen"};
    args.insert(args.begin(), options.begin(), options.end());
    const CliRun table = Cli(args);
    EXPECT_EQ(table.status, 0) << table.output.err;
    const std::size_t at = table.output.out.find("   1  Quillfen");
    return at == std::string::npos ? table.output.out : table.output.out.substr(at, 35);
  };
  EXPECT_EQ(quillfenLine({"--record", "--history-file", history}),
            "   1  Quillfen   1368     -10  1234");
  EXPECT_EQ(quillfenLine({"--history-file", history}), "   1  Quillfen   1368       0  1234");
  // A first lookup, with no history at all: no change, and no file made.
  EXPECT_EQ(quillfenLine({"--history-file", Path("none.csv")}),
            "   1  Quillfen   1368          1234");
  EXPECT_FALSE(fs::exists(Path("none.csv")));
}

// --history --table: a row a name over the period, ranked by the last power; with the server
// alone, every name with rows there, in every output.
TEST_F(HistoryCliTest, TeamHistoryTable) {
  Write(history, kFixture + "2026-12-03T09:00:00Z,艾欧尼亚,雾港旅人,2650,,,,,,\r\n");
  const std::string heading =
      "艾欧尼亚\n"
      "rank  name      power  period  last change  lowest  highest  rows  last time         "
      "trend\n";
  const std::string misty = "雾港旅人   2650       0                 2650     2650     1  T  ▄\n";
  const std::string quillfen =
      "Quillfen   1377      +9           -3    1368     1380     3  T  ▁█▇\n";
  const CliRun run =
      Cli({"--history", "--table", "--history-file", history, "1", "Quillfen", "雾港旅人", "x"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(WithoutClock(run.output.out), heading + "   1  " + misty + "   2  " + quillfen);

  // Every name of the server, the bad line counted once.
  const CliRun all = Cli({"--history", "--table", "--history-file", history, "艾欧尼亚"});
  EXPECT_EQ(all.status, 0) << all.output.err;
  EXPECT_EQ(WithoutClock(all.output.out),
            "艾欧尼亚\n"
            "rank  name      power  period  last change  lowest  highest  rows  last time         "
            "trend\n"
            "   1  雾港旅人   2650       0                 2650     2650     1  T  ▄\n"
            "   2  Quillfen   1377      +9           -3    1368     1380     3  T  ▁█▇\n"
            "   3  a,b         700       0                  700      700     1  T  ▄\n");
  EXPECT_EQ(all.output.err,
            "pelmora-cli: " + history + ": skipped 1 line that is not a row (line 6)\n");
  // JSON: the names in the order of their first rows, only this server's rows.
  const CliRun json = Cli({"--history", "--json", "--history-file", history, "1"});
  EXPECT_EQ(json.status, 0);
  std::string names;
  for (std::size_t at = json.output.out.find("\"name\":\""); at != std::string::npos;
       at = json.output.out.find("\"name\":\"", at + 1)) {
    names += json.output.out.substr(at + 8, json.output.out.find('"', at + 8) - at - 8) + "|";
  }
  EXPECT_EQ(names, "Quillfen|Quillfen|Quillfen|a,b|雾港旅人|");
  // A server without rows.
  const CliRun none = Cli({"--history", "--history-file", history, "3"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.output.out, "");
  EXPECT_EQ(none.output.err, "pelmora-cli: no rows on 诺克萨斯 in " + history + "\n");
}

}  // namespace
}  // namespace pelmora
