// pelmora-cli: arguments, names from standard input, output forms and exit status.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <sstream>
#include <utility>

#include "cli/version.h"
#include "encoding/codepage.h"
#include "encoding/system_codepage.h"
#include "local_service.h"
#include "memory_streams.h"
#include "net/fetch.h"

#ifdef _WIN32
#include <windows.h>
#include <wininet.h>
#endif

namespace pelmora {
namespace {

struct CliRun {
  int status;
  MemoryStreams output;
};

CliRun Cli(std::vector<std::string> args, std::string input = {},
           CodePage codePage = CodePage::kGbk) {
  CliRun run{};
  run.output.in = std::move(input);
  run.output.codePage = codePage;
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
    // One line of the error and a pointer to --help, not the whole usage.
    EXPECT_EQ(run.output.err.rfind("pelmora-cli: ", 0), 0u) << run.output.err;
    EXPECT_TRUE(run.output.err.ends_with("\nTry 'pelmora-cli --help' for more information.\n"))
        << run.output.err;
    EXPECT_EQ(std::count(run.output.err.begin(), run.output.err.end(), '\n'), 2) << run.output.err;
    EXPECT_EQ(run.output.err.find("usage:"), std::string::npos);
  }
  // The language of the other messages, never the window's Chinese text.
  EXPECT_EQ(Cli({"1", ""}).output.err,
            "pelmora-cli: the name to look up is empty\n"
            "Try 'pelmora-cli --help' for more information.\n");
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

  // With --json, one object a line: the index, the display name and the server value.
  const CliRun json = Cli({"--list-servers", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.output.out.rfind(
                "{\"serverIndex\":1,\"serverName\":\"艾欧尼亚\",\"server\":\"电信一\"}\n", 0),
            0u)
      << json.output.out;
  EXPECT_EQ(std::count(json.output.out.begin(), json.output.out.end(), '\n'), 24);
  EXPECT_NE(json.output.out.find("{\"serverIndex\":24,\"serverName\":\"教育网专区\","),
            std::string::npos);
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
      EXPECT_NE(run.output.err.find(empty ? "pelmora-cli: --jobs needs a value"
                                          : "pelmora-cli: --jobs takes a number from 1 to 16"),
                std::string::npos)
          << shown << run.output.err;
    }
  }
}

// Text as a file of 16- or 32-bit units, with the byte order mark in front (the mark is U+FEFF,
// the first unit, like any other): UTF-16LE as Windows PowerShell 5.1's `>` and Out-File write
// one, UTF-16BE and UTF-32LE as editors and Out-File -Encoding BigEndianUnicode or UTF32 do.
template <typename Unit>
std::string Units(std::basic_string_view<Unit> text, bool bigEndian) {
  std::string bytes;
  const auto add = [&](Unit unit) {
    for (std::size_t k = 0; k < sizeof(Unit); ++k) {
      const std::size_t shift = 8 * (bigEndian ? sizeof(Unit) - 1 - k : k);
      bytes += static_cast<char>((static_cast<std::uint32_t>(unit) >> shift) & 0xFF);
    }
  };
  add(static_cast<Unit>(0xFEFF));
  for (const Unit unit : text) add(unit);
  return bytes;
}
std::string Utf16Le(std::u16string_view text) {
  return Units(text, false);
}
std::string Utf16Be(std::u16string_view text) {
  return Units(text, true);
}
std::string Utf32Le(std::u32string_view text) {
  return Units(text, false);
}

// The names of a run, or its usage error, checked against a row: the names looked up (with
// --json, in order), or the status 2 with nothing on standard output and the error on stderr.
void ExpectNames(const std::vector<std::string>& names, const std::string& input,
                 const std::vector<std::string>& looked, const std::string& error,
                 CodePage codePage = CodePage::kGbk) {
  std::vector<std::string> args = {"--json", "--host", kRefusingHost, "1"};
  args.insert(args.end(), names.begin(), names.end());
  const CliRun run = Cli(args, input, codePage);
  const std::string shown = testing::PrintToString(names) + " " + testing::PrintToString(input);
  if (error.empty()) {
    EXPECT_EQ(run.status, 1) << shown << run.output.err;
    EXPECT_EQ(JsonNames(run.output.out), looked) << shown;
  } else {
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_TRUE(run.output.out.empty()) << shown;
    EXPECT_NE(run.output.err.find(error), std::string::npos) << shown << run.output.err;
  }
}

// Every name is read and checked before any lookup: a bad one anywhere in the list is a usage
// error that names it, and nothing is printed for the good ones before it.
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
      {{"-"}, "\n\r\n a \r\n\n", {"a"}, ""},  // the final CR and the spaces around go
      {{"-"},
       "\xEF\xBB\xBF"
       "a\n",
       {"a"},
       ""},  // a byte order mark is no part of the name
      {{"-"}, "电信\n风 之子\n", {"电信", "风 之子"}, ""},
      {{"-", "a"}, "", {"a"}, ""},
      {{"-"}, "", {}, "standard input holds no names"},
      {{"-"}, "\r\n\n", {}, "standard input holds no names"},
      // A lead byte of GBK before a byte that cannot follow it: neither UTF-8 nor GBK.
      {{"-"},
       "a\n\xFE"
       "0\n",
       {},
       "the name '\\xFE0' on line 2 of standard input is neither"},
      {{"-"}, "a\n\n\xF0\x9F\x98\x80\n", {}, "'\xF0\x9F\x98\x80' on line 3 of standard input"},
      {{"-"}, std::string("a\0b\n", 4), {}, "the name 'a\\x00b' on line 1"},
      {{"a", "b", "\xF0\x9F\x98\x80"}, "", {}, "the name '\xF0\x9F\x98\x80' has characters"},
      {{"a", "", "b"}, "", {}, "the name to look up is empty"},
      // UTF-16LE (FF FE first) is read as UTF-16, with the same rules for lines.
      {{"-"}, Utf16Le(u"a\nb\n"), {"a", "b"}, ""},
      {{"-"}, Utf16Le(u"\r\n风 之子\r\n\r\n b\r\n"), {"风 之子", "b"}, ""},
      {{"x", "-"}, Utf16Le(u"\uFEFFa"), {"x", "a"}, ""},
      {{"-"}, Utf16Le(u"\n"), {}, "standard input holds no names"},
      // A character beyond U+FFFF is a surrogate pair in UTF-16: one character, shown whole.
      {{"-"},
       Utf16Le(u"a\n\n\U0001F600\n"),
       {},
       "the name '\U0001F600' on line 3 of standard input has characters GBK cannot hold"},
      {{"-"},
       Utf16Le(u"a\n\xD800\n"),
       {},
       "the name '\uFFFD' on line 2 of standard input is not valid UTF-16"},
      {{"-"}, Utf16Le(std::u16string(u"a\0b\nc", 5)), {}, "on line 1 of standard input"},
      {{"-"}, Utf16Le(u"a\r\nb") + "c", {}, "ends in half a character, on line 2"},
      {{"-"}, "\xFF\xFE\x61", {}, "ends in half a character, on line 1"},
      // The characters beside the refused ones: space (after U+001F) and tilde (before U+007F).
      {{"-"}, " ~a b~\n", {"~a b~"}, ""},
      // A surrogate pair at each end of the ranges is one character (U+10000, U+10FFFF), which
      // GBK cannot hold; a low surrogate first, or a high one alone, is no character.
      {{"-"},
       Utf16Le(u"\xD800\xDC00"),
       {},
       "the name '\U00010000' on line 1 of standard input has characters GBK cannot hold"},
      {{"-"},
       Utf16Le(u"\xDBFF\xDFFF"),
       {},
       "the name '\U0010FFFF' on line 1 of standard input has characters GBK cannot hold"},
      {{"-"},
       Utf16Le(u"\xDC00\xD800"),
       {},
       "the name '\uFFFD\uFFFD' on line 1 of standard input is not valid UTF-16"},
      {{"-"},
       Utf16Le(u"\xDBFF"),
       {},
       "the name '\uFFFD' on line 1 of standard input is not valid UTF-16"},
      {{"-"},
       Utf32Le(std::u32string{0x10FFFF}),
       {},
       "the name '\U0010FFFF' on line 1 of standard input has characters GBK cannot hold"},
  };
  for (const auto& c : cases) ExpectNames(c.names, c.input, c.looked, c.error);
}

// Standard input in each form Windows tools write names files in: a byte order mark picks UTF-8,
// UTF-16LE, UTF-16BE or UTF-32LE; without one, input that is all UTF-8 is UTF-8 and any other is
// GBK (Windows PowerShell 5.1's Set-Content and Add-Content, Notepad's "ANSI", cmd's echo). A
// mark at the start of a later line (a file appended with >> brings its own) is dropped.
TEST(Cli, StandardInputInTheEncodingsWindowsWrites) {
  const std::string gbkWind = "\xB7\xE7 \xD6\xAE\xD7\xD3";  // 风 之子
  const std::string gbkTelecom = "\xB5\xE7\xD0\xC5";        // 电信
  const struct {
    const char* label;
    std::string input;
    std::vector<std::string> looked;  // empty for a usage error
    std::string error;
  } cases[] = {
      {"GBK",
       gbkWind + "\r\nQuillfen\r\n" + gbkTelecom + "\r\n",
       {"风 之子", "Quillfen", "电信"},
       ""},
      {"GBK, one line", gbkTelecom, {"电信"}, ""},
      {"GBK whose bytes are no GBK either",
       gbkWind + "\n\x81\n",
       {},
       "the name '\\x81' on line 2 of standard input is neither UTF-8 nor GBK"},
      {"GBK with a UTF-8 line appended with its mark",
       gbkWind + "\r\n\xEF\xBB\xBF电信\r\n",
       {"风 之子", "电信"},
       ""},
      {"UTF-8 with a second mark on a later line",
       "\xEF\xBB\xBF风 之子\r\n\xEF\xBB\xBF电信\r\n",
       {"风 之子", "电信"},
       ""},
      {"UTF-8 by its mark, then a GBK line: each line is judged alone",
       "\xEF\xBB\xBF"
       "a\n" +
           gbkTelecom + "\n",
       {"a", "电信"},
       ""},
      {"a line with the UTF-8 mark that is not UTF-8",
       "a\n\xEF\xBB\xBF" + gbkTelecom + "\n",
       {},
       "on line 2 of standard input is not UTF-8, as its byte order mark says"},
      {"UTF-16LE with a second mark on a later line",
       Utf16Le(u"风 之子\r\n") + Utf16Le(u"电信\r\n"),
       {"风 之子", "电信"},
       ""},
      {"UTF-16BE", Utf16Be(u"风 之子\r\nb\r\n"), {"风 之子", "b"}, ""},
      {"UTF-16BE with a pair GBK cannot hold",
       Utf16Be(u"a\n\U0001F600"),
       {},
       "the name '\U0001F600' on line 2 of standard input has characters GBK cannot hold"},
      {"UTF-16BE cut", Utf16Be(u"a\nb") + "c", {}, "UTF-16BE (FE FF) but ends in half a character"},
      {"UTF-32LE", Utf32Le(U"风 之子\r\n电信\r\n"), {"风 之子", "电信"}, ""},
      {"UTF-32LE with a character GBK cannot hold",
       Utf32Le(U"a\n\U0001F600\n"),
       {},
       "the name '\U0001F600' on line 2 of standard input has characters GBK cannot hold"},
      {"UTF-32LE past U+10FFFF",
       Utf32Le(std::u32string{U'a', U'\n', 0x110000}),
       {},
       "on line 2 of standard input is not valid UTF-32"},
      {"UTF-32LE cut", Utf32Le(U"a\n") + "bc", {}, "UTF-32LE (FF FE 00 00) but ends in part of a"},
      {"line ends doubled by a text-mode writer", "a\r\r\nb\r\n", {"a", "b"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectNames({"-"}, c.input, c.looked, c.error);
  }
}

// Each line of standard input is judged alone: UTF-8 where it is valid UTF-8, and else in the
// system's code page (GBK on a Chinese Windows, Big5 on a Taiwanese one, where Notepad's "ANSI"
// and Windows PowerShell 5.1's Set-Content write it), so a line appended from another program
// keeps its own encoding. A line in neither is refused with the code page's name.
TEST(Cli, StandardInputLineByLineInTheSystemsCodePage) {
  const std::string gbkTelecom = "\xB5\xE7\xD0\xC5";         // 电信
  const std::string big5Zhang = "\xB1\x69\xAE\x61\xBB\xA8";  // 張家豪; 眎產花 read as GBK
  const std::string big5Wind = "\xAD\xB7\xA4\xA7\xA4\x6C";   // 風之子, no GBK text at all
  const struct {
    const char* label;
    CodePage codePage;
    std::string input;
    std::vector<std::string> looked;  // empty for a usage error
    std::string error;
  } cases[] = {
      {"GBK and UTF-8 lines",
       CodePage::kGbk,
       gbkTelecom + "\n风之子\r\n" + gbkTelecom,
       {"电信", "风之子", "电信"},
       ""},
      {"UTF-8 and GBK lines",
       CodePage::kGbk,
       "风之子\n" + gbkTelecom + "\n",
       {"风之子", "电信"},
       ""},
      {"Big5 under a Big5 code page",
       CodePage::kBig5,
       big5Zhang + "\r\n" + big5Wind + "\r\n",
       {"張家豪", "風之子"},
       ""},
      {"Big5 and UTF-8 lines", CodePage::kBig5, "電信\n" + big5Zhang, {"電信", "張家豪"}, ""},
      {"Big5 under GBK is the GBK text it also is", CodePage::kGbk, big5Zhang, {"眎產花"}, ""},
      {"Big5 under GBK where it is no GBK",
       CodePage::kGbk,
       "a\n" + big5Wind,
       {},
       "on line 2 of standard input is neither UTF-8 nor GBK (936), the system's code page"},
      {"GBK under Big5 where it is no Big5",
       CodePage::kBig5,
       "a\n\xB5\xE7\xD0\xC5\xFF\n",
       {},
       "on line 2 of standard input is neither UTF-8 nor Big5 (950), the system's code page"},
      {"a UTF-8 code page takes UTF-8 lines", CodePage::kUtf8, "风之子\n", {"风之子"}, ""},
      {"a UTF-8 code page refuses the others",
       CodePage::kUtf8,
       "a\r\n" + gbkTelecom,
       {},
       "on line 2 of standard input is neither UTF-8 nor UTF-8 (65001)"},
      // A Big5 character of the user-defined area: kernel32 gives a private-use character, iconv
      // none, and both refuse it.
      {"Big5's user-defined area",
       CodePage::kBig5,
       "\x81\x40\n",
       {},
       "on line 1 of standard input is neither UTF-8 nor Big5 (950)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectNames({"-"}, c.input, c.looked, c.error, c.codePage);
  }
}

// Names are looked up without the white space around them (ASCII spaces and U+3000, the
// ideographic space), wherever they come from; a name of nothing else is refused, on standard
// input with its line number. A tab is no white space here: it stays a control character.
TEST(Cli, NamesAreTrimmed) {
  const std::string gbkSpacedTelecom = "\xA1\xA1\xB5\xE7\xD0\xC5 \xA1\xA1";  // 　电信 　 in GBK
  const struct {
    std::vector<std::string> names;
    std::string input;
    std::vector<std::string> looked;  // empty for a usage error
    std::string error;
  } cases[] = {
      {{" Quillfen", "Quillfen  "}, "", {"Quillfen", "Quillfen"}, ""},
      {{"-"}, "Quillfen \r\n  a b  \n", {"Quillfen", "a b"}, ""},
      {{"\u3000风 之子\u3000"}, "", {"风 之子"}, ""},
      {{"-"}, " \u3000 电信\u3000 \n", {"电信"}, ""},
      {{"-"}, gbkSpacedTelecom + "\n", {"电信"}, ""},
      {{"-"}, Utf16Le(u" a\u3000\n"), {"a"}, ""},
      {{"a", "   "}, "", {}, "the name to look up is empty"},
      {{"\u3000"}, "", {}, "the name to look up is empty"},
      {{"-"},
       "a\n\n   \nb\n",
       {},
       "the name '   ' on line 3 of standard input is nothing but white space"},
      {{"-"}, "a\n\u3000\r\n", {}, "on line 2 of standard input is nothing but white space"},
      {{"-"}, "\ta\n", {}, "the name '\\x09a' on line 1 of standard input has a control character"},
      {{" a\t"}, "", {}, "the name 'a\\x09' has a control character"},
  };
  for (const auto& c : cases) ExpectNames(c.names, c.input, c.looked, c.error);
}

// A name with a control character (U+0000 to U+001F, U+007F) is an input error wherever it comes
// from and whatever the run was to do, said before anything is looked up, read or written: a line
// break in a name would forge rows in the history. On standard input LF and a line's final CRs end
// lines; any other CR is a control character.
TEST(Cli, NamesWithControlCharactersAreRefusedInEveryMode) {
  const std::filesystem::path history =
      std::filesystem::temp_directory_path() /
      ("pelmora-cli-control-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
       ".csv");
  std::filesystem::remove(history);
  const struct {
    std::vector<std::string> names;
    std::string input;
    std::string error;
  } cases[] = {
      {{"a\tb"}, "", "the name 'a\\x09b' has a control character"},
      {{"Quillfen", "x\ny"}, "", "the name 'x\\x0Ay' has a control character"},
      {{"\x7F"}, "", "the name '\\x7F' has a control character"},
      {{"a\r"}, "", "the name 'a\\x0D' has a control character"},
      {{std::string("a\0", 2)}, "", "the name 'a\\x00' has a control character"},
      {{"a\x1F"
        "b"},
       "",
       "the name 'a\\x1Fb' has a control character"},  // the last below space
      {{"-"},
       "Quillfen\na\x1B[31mb\n",
       "the name 'a\\x1B[31mb' on line 2 of standard input has a control character"},
      {{"-"}, "a\rb\n", "the name 'a\\x0Db' on line 1 of standard input has a control character"},
      {{"-"},
       Utf16Le(u"a\n\x7F\n"),
       "the name '\\x7F' on line 2 of standard input has a control character"},
      {{"-"},
       "\xB5\xE7\x01\xD0\xC5\n",  // GBK
       "the name '电\\x01信' on line 1 of standard input has a control character"},
  };
  const std::vector<std::string> modes[] = {
      {"--host", kRefusingHost},
      {"--record", "--history-file", history.string(), "--host", kRefusingHost},
      {"--history", "--history-file", history.string()},
  };
  for (const auto& mode : modes) {
    for (const auto& c : cases) {
      std::vector<std::string> args = mode;
      args.push_back("1");
      args.insert(args.end(), c.names.begin(), c.names.end());
      const CliRun run = Cli(args, c.input);
      const std::string shown =
          testing::PrintToString(args) + " " + testing::PrintToString(c.input);
      EXPECT_EQ(run.status, 2) << shown;
      EXPECT_TRUE(run.output.out.empty()) << shown;
      EXPECT_EQ(run.output.err.rfind("pelmora-cli: " + c.error, 0), 0u) << shown << run.output.err;
      EXPECT_FALSE(std::filesystem::exists(history)) << shown;
    }
  }
}

// Windows PowerShell 5.1 pipes text to a program in $OutputEncoding, ASCII unless set, so every
// Chinese character of a piped name arrives as '?'. A '?' in a name from standard input brings a
// warning that says so and how to set it; the lookup still runs. A '?' in an argument is the
// user's own.
TEST(Cli, QuestionMarksFromStandardInputBringAWarning) {
  const CliRun piped =
      Cli({"--json", "--host", kRefusingHost, "1", "a", "-"}, "Quillfen\r\n??\r\n");
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(JsonNames(piped.output.out), (std::vector<std::string>{"a", "Quillfen", "??"}));
  EXPECT_EQ(
      piped.output.err.rfind("pelmora-cli: warning: the name '?\?' on line 2 of standard input", 0),
      0u)
      << piped.output.err;
  for (const char* said :
       {"Windows PowerShell 5.1", "$OutputEncoding",
        "$OutputEncoding = [Console]::OutputEncoding = [Text.UTF8Encoding]::new()\n"}) {
    EXPECT_NE(piped.output.err.find(said), std::string::npos) << said;
  }
  EXPECT_EQ(std::count(piped.output.err.begin(), piped.output.err.end(), '\n'), 2) << "one warning";

  for (const auto& [names, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"a?b"}, ""}, {{"-"}, "Quillfen\n"}, {{"?", "-"}, "b\n"}}) {
    std::vector<std::string> args = {"--json", "--host", kRefusingHost, "1"};
    args.insert(args.end(), names.begin(), names.end());
    const CliRun run = Cli(args, input);
    EXPECT_EQ(run.status, 1) << testing::PrintToString(names);
    EXPECT_EQ(run.output.err, "") << testing::PrintToString(names);
  }
}

#ifdef _WIN32
// WinINet's per-server connection limits of the process (HTTP/1.1 and HTTP/1.0), as it reads them
// back; 0 where it cannot.
std::vector<DWORD> ConnectionLimits() {
  std::vector<DWORD> limits;
  for (const DWORD option :
       {INTERNET_OPTION_MAX_CONNS_PER_SERVER, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER}) {
    DWORD limit = 0;
    DWORD size = sizeof limit;
    if (!InternetQueryOptionA(nullptr, option, &limit, &size)) limit = 0;
    limits.push_back(limit);
  }
  return limits;
}

// The CLI raises WinINet's per-server connection limit before it looks anything up, as the
// window does when it opens, so that sends given up at the deadline and still held by a slow
// server do not queue the later lookups. Set back to WinINet's own default first, so that what
// another test raised does not count.
TEST(Cli, RaisesWinInetsConnectionLimit) {
  for (const DWORD option :
       {INTERNET_OPTION_MAX_CONNS_PER_SERVER, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER}) {
    DWORD two = 2;
    ASSERT_TRUE(InternetSetOptionA(nullptr, option, &two, sizeof two));
  }
  ASSERT_EQ(ConnectionLimits(), (std::vector<DWORD>{2, 2}));
  EXPECT_EQ(Cli({"--host", kRefusingHost, "1", "a"}).status, 1);
  const auto raised = static_cast<DWORD>(kConnectionsPerServer);
  EXPECT_EQ(ConnectionLimits(), (std::vector<DWORD>{raised, raised}));
}
#endif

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
