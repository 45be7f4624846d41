// pelmora-cli: arguments, names from standard input, output forms and exit status.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/version.h"
#include "encoding/codepage.h"
#include "local_service.h"
#include "memory_streams.h"

namespace pelmora {
namespace {

struct CliRun {
  int status;
  MemoryStreams output;
};

CliRun Cli(std::vector<std::string> args, std::string input = {}) {
  CliRun run{};
  run.output.in = std::move(input);
  run.status = RunCli(args, run.output);
  return run;
}

// The "name" member of each line of --json output, in order.
std::vector<std::string> JsonNames(const std::string& out) {
  std::vector<std::string> names;
  const std::regex name(R"re(^\{"name":"((?:[^"\\]|\\.)*)",)re");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    names.push_back(std::regex_search(line, match, name) ? match[1].str() : "?" + line);
  }
  return names;
}

TEST(Cli, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {},
      {"1"},
      {"1", "a", ""},
      {"1", "a", "-", "-"},
      {"1", "-", "b", "-"},
      {"--jobs"},
      {"--list-servers", "--jobs", "2"},
      {"--bogus", "1", "a"},
      {"--host"},
      {"--host", "", "1", "a"},
      {"--host", "h/x", "1", "a"},
      {"0", "a"},
      {"25", "a"},
      {"-1", "a"},
      {"nowhere", "a"},
      {"1", ""},
      {"1", "\xF0\x9F\x98\x80"},  // an emoji: GBK cannot hold it
      {"1", "\xFF"},              // not UTF-8
      {"--list-servers", "1"},
  };
  for (const auto& args : cases) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
    EXPECT_TRUE(run.output.out.empty());
    EXPECT_NE(run.output.err.find("usage:"), std::string::npos);
  }
  EXPECT_NE(Cli({"1", ""}).output.err.find("查询的名字不能为空!"), std::string::npos);
}

// A SERVER in digits is read as a number whatever its leading zeros; any other number of the
// digits is no server.
TEST(Cli, ServerDigits) {
  const struct {
    const char* server;
    int index;  // 0: refused as an unknown server
  } cases[] = {
      {"1", 1},   {"01", 1},   {"001", 1}, {"0000000000000000000001", 1},
      {"24", 24}, {"024", 24}, {"9", 9},   {"0", 0},
      {"000", 0}, {"25", 0},   {"025", 0}, {"99999999999999999999", 0},
      {"100", 0},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli({"--json", "--host", kRefusingHost, c.server, "a"});
    if (c.index == 0) {
      EXPECT_EQ(run.status, 2) << c.server;
      EXPECT_NE(run.output.err.find("unknown server"), std::string::npos) << c.server;
    } else {
      EXPECT_EQ(run.status, 1) << c.server << run.output.err;  // no answer from port 1
      EXPECT_NE(run.output.out.find("\"serverIndex\":" + std::to_string(c.index) + ","),
                std::string::npos)
          << c.server;
    }
  }
}

// An error message repeats the argument it is about; bytes that are not UTF-8, and control
// bytes, are shown as \xHH, so what reaches stderr is UTF-8 all the same.
TEST(Cli, ErrorsRepeatArgumentsAsUtf8) {
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"1",
        "a\xFF"
        "b"},
       "the name 'a\\xFFb'"},
      {{"1",
        "\xE4\xB8"
        "x"},
       "the name '\\xE4\\xB8x'"},
      {{"1", "\xED\xA0\x80"}, "the name '\\xED\\xA0\\x80'"},  // a surrogate
      {{"1", "\xF0\x9F\x98\x80\x1B"}, "the name '\xF0\x9F\x98\x80\\x1B'"},
      {{"\xC0\xAF", "a"}, "unknown server '\\xC0\\xAF'"},
      {{"--h\xFF"}, "unknown option --h\\xFF"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.err.find(c.shown), std::string::npos) << run.output.err;
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(run.output.err)), run.output.err) << "not UTF-8";
  }
}

TEST(Cli, HelpAndServerList) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.out.rfind("usage:", 0), 0u);
  EXPECT_NE(help.output.out.find("\n-- ends the options"), std::string::npos);

  // After "--" a NAME may begin with '-'.
  const CliRun dash = Cli({"--json", "--host", kRefusingHost, "1", "--", "-Ash-"});
  EXPECT_EQ(dash.status, 1);
  EXPECT_EQ(dash.output.out.rfind("{\"name\":\"-Ash-\",", 0), 0u);

  // The project version CMake wrote, as "pelmora-cli 1.2.3"; it wins over a lookup.
  for (const char* option : {"--version", "-V"}) {
    const CliRun version = Cli({option, "1", "Quillfen"});
    EXPECT_EQ(version.status, 0) << option;
    EXPECT_EQ(version.output.out, "pelmora-cli " + std::string(kVersion) + "\n") << option;
    EXPECT_TRUE(std::regex_match(std::string(kVersion), std::regex(R"(\d+\.\d+\.\d+)")));
  }

  const CliRun list = Cli({"--list-servers"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.output.out.rfind("艾欧尼亚\n祖安\n", 0), 0u);
  EXPECT_NE(list.output.out.find("\n影流\n"), std::string::npos);
  EXPECT_EQ(std::count(list.output.out.begin(), list.output.out.end(), '\n'), 24);
  EXPECT_EQ(list.output.out.substr(list.output.out.size() - 16), "教育网专区\n");
}

TEST(Cli, LookupReportsAndExitStatus) {
  REQUIRE_LOCAL_SERVICE(host);
  const std::string report =
      "Quillfen的资料信息：\n321 (赞)\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\n"
      "15/27 (单排/双排)\n";
  for (const char* server : {"1", "艾欧尼亚", "电信一"}) {
    const CliRun run = Cli({"--host", host, server, "Quillfen"});
    EXPECT_EQ(run.status, 0) << server << run.output.err;
    EXPECT_EQ(run.output.out, report) << server;
  }

  const CliRun powerOnly = Cli({"--power-only", "--host=" + host, "1", "Quillfen"});
  EXPECT_EQ(powerOnly.status, 0);
  EXPECT_EQ(powerOnly.output.out, "Quillfen的资料信息：\n战斗力：1368\n");

  const CliRun unknown = Cli({"--host", host, "2", "Quillfen"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.output.out, "Quillfen的资料信息：\n查询失败：没有找到该玩家的资料\n");

  const CliRun down = Cli({"--host", kRefusingHost, "1", "Quillfen"});
  EXPECT_EQ(down.status, 1);
  EXPECT_EQ(down.output.out, "Quillfen的资料信息：\n查询失败：资料服务没有响应\n");
}

TEST(Cli, Json) {
  REQUIRE_LOCAL_SERVICE(host);
  const CliRun run = Cli({"--json", "--host", host, "1", "Quillfen"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.out,
            "{\"name\":\"Quillfen\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
            "\"serverIndex\":1,\"outcome\":\"found\","
            "\"likes\":321,\"power\":1368,\"baseScore\":1234,\"winRateBonus\":56,"
            "\"winsBonus\":78,\"soloRank\":15,\"duoRank\":27}\n");

  const CliRun odd = Cli({"--json", "--host", kRefusingHost, "24", "a\"b\\c"});
  EXPECT_EQ(odd.status, 1);
  EXPECT_EQ(odd.output.out,
            "{\"name\":\"a\\\"b\\\\c\",\"server\":\"教育一\",\"serverName\":\"教育网专区\","
            "\"serverIndex\":24,"
            "\"outcome\":\"no-response\",\"likes\":0,\"power\":0,\"baseScore\":0,"
            "\"winRateBonus\":0,\"winsBonus\":0,\"soloRank\":0,\"duoRank\":0}\n");
}

// A page cut off before a field the report shows is a failed lookup, never a report of zeros.
TEST(Cli, PageCutOff) {
  REQUIRE_LOCAL_SERVICE(host);
  const CliRun cut = Cli({"--host", host, "1", "~close-before-ranks"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.output.out, "~close-before-ranks的资料信息：\n查询失败：资料页面不完整\n");

  // The power-only report shows only what came.
  const CliRun powerOnly = Cli({"--power-only", "--host", host, "1", "~close-before-ranks"});
  EXPECT_EQ(powerOnly.status, 0);
  EXPECT_EQ(powerOnly.output.out, "~close-before-ranks的资料信息：\n战斗力：1368\n");

  const CliRun json = Cli({"--json", "--host", host, "1", "~reset-before-ranks"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.output.out,
            "{\"name\":\"~reset-before-ranks\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
            "\"serverIndex\":1,"
            "\"outcome\":\"incomplete\",\"likes\":321,\"power\":1368,\"baseScore\":1234,"
            "\"winRateBonus\":56,\"winsBonus\":78,\"soloRank\":0,\"duoRank\":0}\n");
}

// --jobs takes 1..16 in digits alone, as --jobs N or --jobs=N.
TEST(Cli, JobsBounds) {
  const struct {
    std::vector<std::string> jobs;
    bool accepted;
  } cases[] = {
      {{"--jobs", "1"}, true},   {{"--jobs", "16"}, true},   {{"--jobs=6"}, true},
      {{"--jobs", "03"}, true},  {{"--jobs", "0"}, false},   {{"--jobs", "17"}, false},
      {{"--jobs=0"}, false},     {{"--jobs="}, false},       {{"--jobs", ""}, false},
      {{"--jobs", "x"}, false},  {{"--jobs", "-1"}, false},  {{"--jobs", "+3"}, false},
      {{"--jobs", " 3"}, false}, {{"--jobs", "3.0"}, false}, {{"--jobs", "99999999999"}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.jobs;
    args.insert(args.end(), {"--json", "--host", kRefusingHost, "1", "a", "b", "c"});
    const CliRun run = Cli(args);
    const std::string shown = testing::PrintToString(c.jobs);
    if (c.accepted) {
      EXPECT_EQ(run.status, 1) << shown << run.output.err;
      EXPECT_EQ(JsonNames(run.output.out), (std::vector<std::string>{"a", "b", "c"})) << shown;
    } else {
      EXPECT_EQ(run.status, 2) << shown;
      EXPECT_TRUE(run.output.out.empty()) << shown;
      const bool empty = c.jobs.back() == "--jobs=" || c.jobs.back().empty();
      EXPECT_NE(run.output.err.find(empty ? "pelmora-cli: --jobs needs N"
                                          : "pelmora-cli: --jobs takes a number from 1 to 16"),
                std::string::npos)
          << shown << run.output.err;
    }
  }
}

// Every name is read and checked before any lookup: a bad one anywhere in the list is a usage
// error that names it, and nothing is printed for the good ones before it.
// Text as a UTF-16LE file with its byte order mark, as Windows PowerShell 5.1 writes one.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(Cli, NamesFromArgumentsAndStandardInput) {
  const struct {
    std::vector<std::string> names;
    std::string input;
    std::vector<std::string> looked;  // in order; empty for a usage error
    std::string error;
  } cases[] = {
      {{"a", "b"}, "", {"a", "b"}, ""},
      {{"-"}, "a\nb\n", {"a", "b"}, ""},
      {{"x", "-", "y"}, "a\r\nb", {"x", "a", "b", "y"}, ""},
      {{"-"}, "\n\r\n a \r\n\n", {" a "}, ""},  // only the final CR goes; spaces stay
      {{"-"},
       "\xEF\xBB\xBF"
       "a\n",
       {"a"},
       ""},  // a byte order mark is no part of the name
      {{"-"}, "电信\n风 之子\n", {"电信", "风 之子"}, ""},
      {{"-", "a"}, "", {"a"}, ""},
      {{"-"}, "", {}, "standard input holds no names"},
      {{"-"}, "\r\n\n", {}, "standard input holds no names"},
      {{"-"}, "a\n\xFF\n", {}, "the name '\\xFF' on line 2 of standard input"},
      {{"-"}, "a\n\n\xF0\x9F\x98\x80\n", {}, "'\xF0\x9F\x98\x80' on line 3 of standard input"},
      {{"-"}, std::string("a\0b\n", 4), {}, "the name 'a\\x00b' on line 1"},
      {{"a", "b", "\xF0\x9F\x98\x80"}, "", {}, "the name '\xF0\x9F\x98\x80' has characters"},
      {{"a", "", "b"}, "", {}, "查询的名字不能为空!"},
      // UTF-16LE (FF FE first) is read as UTF-16, with the same rules for lines.
      {{"-"}, Utf16Le(u"a\nb\n"), {"a", "b"}, ""},
      {{"-"}, Utf16Le(u"\r\n风 之子\r\n\r\n b\r\n"), {"风 之子", " b"}, ""},
      {{"x", "-"}, Utf16Le(u"\uFEFFa"), {"x", "a"}, ""},
      {{"-"}, Utf16Le(u"\n"), {}, "standard input holds no names"},
      {{"-"}, Utf16Le(u"a\n\n\U0001F600\n"), {}, "on line 3 of standard input has characters"},
      {{"-"}, Utf16Le(u"a\n\xD800\n"), {}, "on line 2 of standard input has characters"},
      {{"-"}, Utf16Le(std::u16string(u"a\0b\nc", 5)), {}, "on line 1 of standard input"},
      {{"-"}, Utf16Le(u"a\r\nb") + "c", {}, "ends in half a character, on line 2"},
      {{"-"}, "\xFF\xFE\x61", {}, "ends in half a character, on line 1"},
      {{"-"},
       std::string("\xFE\xFF\x00\x61", 4),
       {},
       "the name '\\xFE\\xFF\\x00a' on line 1"},  // not UTF-16BE
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--json", "--host", kRefusingHost, "1"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const CliRun run = Cli(args, c.input);
    const std::string shown =
        testing::PrintToString(c.names) + " " + testing::PrintToString(c.input);
    if (c.error.empty()) {
      EXPECT_EQ(run.status, 1) << shown << run.output.err;
      EXPECT_EQ(JsonNames(run.output.out), c.looked) << shown;
    } else {
      EXPECT_EQ(run.status, 2) << shown;
      EXPECT_TRUE(run.output.out.empty()) << shown;
      EXPECT_NE(run.output.err.find(c.error), std::string::npos) << shown << run.output.err;
    }
  }
}

// Reports come in the order of the names whatever order the answers come in (the service holds
// some back), one write each, an empty line between two reports and none between JSON lines.
// Any lookup that fails makes the status 1; the others are printed all the same.
TEST(Cli, SeveralNamesInOrder) {
  REQUIRE_LOCAL_SERVICE(host);
  const std::string quillfen =
      "的资料信息：\n321 (赞)\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\n"
      "15/27 (单排/双排)\n";
  const std::string json =
      "\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\",\"serverIndex\":1,\"outcome\":"
      "\"found\","
      "\"likes\":321,\"power\":1368,\"baseScore\":1234,\"winRateBonus\":56,"
      "\"winsBonus\":78,\"soloRank\":15,\"duoRank\":27}\n";
  const std::string missing = "的资料信息：\n查询失败：没有找到该玩家的资料\n";
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> names;
    std::string out;
    int status;
  } cases[] = {
      {{},
       {"~after-400-Quillfen", "~after-0-Quillfen", "~after-200-Quillfen"},
       "~after-400-Quillfen" + quillfen + "\n~after-0-Quillfen" + quillfen +
           "\n~after-200-Quillfen" + quillfen,
       0},
      {{"--jobs", "1"},
       {"~after-100-Quillfen", "Quillfen"},
       "~after-100-Quillfen" + quillfen + "\nQuillfen" + quillfen,
       0},
      {{"--jobs", "2"},
       {"~after-300-Nobody", "Quillfen", "~after-100-Quillfen", "Nobody"},
       "~after-300-Nobody" + missing + "\nQuillfen" + quillfen + "\n~after-100-Quillfen" +
           quillfen + "\nNobody" + missing,
       1},
      {{"--json"},
       {"~after-300-Quillfen", "Quillfen"},
       "{\"name\":\"~after-300-Quillfen" + json + "{\"name\":\"Quillfen" + json,
       0},
      {{"--json", "--jobs", "16"},
       {"Quillfen", "~after-200-~empty"},
       "{\"name\":\"Quillfen" + json +
           "{\"name\":\"~after-200-~empty\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
           "\"serverIndex\":1,"
           "\"outcome\":\"no-response\",\"likes\":0,\"power\":0,\"baseScore\":0,"
           "\"winRateBonus\":0,\"winsBonus\":0,\"soloRank\":0,\"duoRank\":0}\n",
       1},
      {{"--power-only"},
       {"~after-200-Quillfen", "Quillfen"},
       "~after-200-Quillfen的资料信息：\n战斗力：1368\n\nQuillfen的资料信息：\n战斗力：1368\n",
       0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--host", host, "1"});
    args.insert(args.end(), c.names.begin(), c.names.end());
    const CliRun run = Cli(args);
    const std::string shown = testing::PrintToString(args);
    EXPECT_EQ(run.status, c.status) << shown << run.output.err;
    EXPECT_EQ(run.output.out, c.out) << shown;
    EXPECT_EQ(run.output.outWrites, static_cast<int>(c.names.size())) << shown;
  }
}

}  // namespace
}  // namespace pelmora
