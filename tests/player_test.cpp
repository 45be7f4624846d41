// The player lookup: the request URL, and the page-to-record step on the path the programs run.
#include <gtest/gtest.h>

#include <chrono>

#include "encoding/codepage.h"
#include "fetched_page.h"
#include "local_service.h"

namespace pelmora {
namespace {

TEST(PlayerPageUrl, EncodesServerAndName) {
  EXPECT_EQ(PlayerPageUrl("srv", 1, "abc"),
            "Http://srv/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=abc");
  EXPECT_EQ(PlayerPageUrl("h:81", 0, " a b "),
            "Http://h:81/playerDetail.php?serverName=&playerName= a b ");
  EXPECT_EQ(PlayerPageUrl("h", 25, "x&y"),
            "Http://h/playerDetail.php?serverName=&playerName=x%26y");
}

// A profile page in UTF-8 with the fields where the service places them.
std::string ProfilePage(const std::string& likes, const std::string& base, const std::string& rate,
                        const std::string& wins, const std::string& solo, const std::string& duo) {
  return "<html><body><div class='likes'>被赞 " + likes +
         " 次</div>\r\n<div class='power' title='战斗力 其中基础分" + base + " 胜率加成分" + rate +
         " 胜场加成分" + wins + "'>x</div>\r\n<td>5v5单排</td><td><span id=\"rank_" + solo + "\">" +
         "</span></td>\r\n<td>5v5组队</td> \r\n             <td>\r\n             \t"
         "             \t <span id=\"rank_" +
         duo + "\"></span></td></body></html>";
}

FetchResult Answer(const std::string& body) {
  return {Bytes(body.begin(), body.end())};
}

// A body that ended before the answer's own end.
FetchResult CutAnswer(const std::string& body) {
  return {Bytes(body.begin(), body.end()), true};
}

TEST(ReadPlayerRecord, FullAndPowerOnly) {
  const FetchResult page = Answer(ProfilePage("321", " 1234", " 56", " 78", "15", "27"));
  const PlayerRecord full = ReadPlayerRecord(page, 0);
  EXPECT_EQ(full.outcome, LookupOutcome::kFound);
  EXPECT_EQ(full.likes, 321);
  EXPECT_EQ(full.scoreParts.baseScore, 1234);
  EXPECT_EQ(full.scoreParts.winRateBonus, 56);
  EXPECT_EQ(full.scoreParts.winsBonus, 78);
  EXPECT_EQ(full.power, "1368");
  EXPECT_EQ(full.ranks.soloRank, 15);
  EXPECT_EQ(full.ranks.duoRank, 27);

  // Power-only mode still reads the scores the power is made of; only likes and ranks stay 0.
  const PlayerRecord powerOnly = ReadPlayerRecord(page, 1);
  EXPECT_EQ(powerOnly.outcome, LookupOutcome::kFound);
  EXPECT_EQ(powerOnly.scoreParts.baseScore, 1234);
  EXPECT_EQ(powerOnly.scoreParts.winRateBonus, 56);
  EXPECT_EQ(powerOnly.scoreParts.winsBonus, 78);
  EXPECT_EQ(powerOnly.power, "1368");
  EXPECT_EQ(powerOnly.likes, 0);
  EXPECT_EQ(powerOnly.ranks.soloRank, 0);
  EXPECT_EQ(powerOnly.ranks.duoRank, 0);

  EXPECT_EQ(ReadPlayerRecord(page, 2).likes, 321) << "only 1 means power-only";
}

TEST(ReadPlayerRecord, FieldTexts) {
  const PlayerRecord r = ReadPlayerRecord(
      Answer(ProfilePage("%31%32", "12abc", " abc", "-3", "\xEF\xBC\x97", "9")), 0);
  EXPECT_EQ(r.likes, 12);                   // percent escapes are decoded first
  EXPECT_EQ(r.scoreParts.baseScore, 12);    // '12abc'
  EXPECT_EQ(r.scoreParts.winRateBonus, 0);  // ' abc'
  EXPECT_EQ(r.scoreParts.winsBonus, -3);
  EXPECT_EQ(r.power, "9");
  EXPECT_EQ(r.ranks.soloRank, 7);  // a full-width digit
  EXPECT_EQ(r.ranks.duoRank, 9);
}

TEST(ReadPlayerRecord, DuoMarkerIsExact) {
  std::string page = ProfilePage("1", "1", "1", "1", "2", "3");
  const std::string exact = "\t             \t <span";
  page.replace(page.find(exact), exact.size(), "\t            \t <span");  // one space fewer
  EXPECT_EQ(ReadPlayerRecord(Answer(page), 0).ranks.duoRank, 0);
  EXPECT_EQ(ReadPlayerRecord(Answer(page), 0).ranks.soloRank, 2);
}

TEST(ReadPlayerRecord, FirstBaseScoreWins) {
  const std::string page = "其中基础分 5 胜率加成分 其中基础分 6 胜率加成分";
  EXPECT_EQ(ReadPlayerRecord(Answer(page), 1).scoreParts.baseScore, 5);
}

TEST(ReadPlayerRecord, Outcomes) {
  struct Case {
    const char* label;
    FetchResult fetched;
    LookupOutcome want;
  } cases[] = {
      {"no answer, or an empty body", {}, LookupOutcome::kNoResponse},
      {"page without markers", Answer("<html>没有找到</html>"), LookupOutcome::kNotFound},
      {"page cut at a zero byte", Answer(std::string(1, '\0') + "其中基础分 1"),
       LookupOutcome::kNotFound},
      {"base score marker alone", Answer("其中基础分 1"), LookupOutcome::kFound},
  };
  for (const auto& c : cases) {
    const PlayerRecord r = ReadPlayerRecord(c.fetched, 0);
    EXPECT_EQ(r.outcome, c.want) << c.label;
    if (c.want != LookupOutcome::kFound) {
      EXPECT_EQ(r.power, "0") << c.label;
      EXPECT_EQ(r.likes, 0) << c.label;
      EXPECT_EQ(r.scoreParts.baseScore, 0) << c.label;
    }
  }
}

// A page that ended early is read as far as it goes; when a field the report shows is missing
// from it, its zeros would be guesses, so the lookup fails instead. A complete page that simply
// lacks a field still reads it as 0.
TEST(ReadPlayerRecord, PagesThatEndedEarly) {
  const std::string whole = ProfilePage("321", " 1234", " 56", " 78", "15", "27");
  const std::string beforeRanks = whole.substr(0, whole.find("<td>5v5单排"));
  const std::string insideScores = whole.substr(0, whole.find(" 胜率加成分") + 2);
  const std::string beforeLikes = whole.substr(0, whole.find("<div class='likes'>"));
  const std::string betweenRanks = whole.substr(0, whole.find("<td>5v5组队</td>"));
  // The wins bonus's number arrives whole, the "'>" that ends it does not.
  const std::string insideWins = whole.substr(0, whole.find("'>", whole.find("胜场加成分")));
  struct Case {
    const char* label;
    FetchResult fetched;
    LookupOutcome full;
    LookupOutcome powerOnly;
  } cases[] = {
      {"cut after every field", CutAnswer(whole.substr(0, whole.size() - 10)),
       LookupOutcome::kFound, LookupOutcome::kFound},
      {"cut before the ranks", CutAnswer(beforeRanks), LookupOutcome::kIncomplete,
       LookupOutcome::kFound},
      {"cut inside the scores", CutAnswer(insideScores), LookupOutcome::kIncomplete,
       LookupOutcome::kIncomplete},
      {"cut inside a number", CutAnswer(whole.substr(0, whole.find(" 56") + 2)),
       LookupOutcome::kIncomplete, LookupOutcome::kIncomplete},
      {"cut inside the wins bonus, before its right marker", CutAnswer(insideWins),
       LookupOutcome::kIncomplete, LookupOutcome::kIncomplete},
      {"cut between the solo and the duo rank", CutAnswer(betweenRanks), LookupOutcome::kIncomplete,
       LookupOutcome::kFound},
      {"cut before the likes, no marker yet", CutAnswer(beforeLikes), LookupOutcome::kIncomplete,
       LookupOutcome::kIncomplete},
      {"cut before any byte", CutAnswer(""), LookupOutcome::kNoResponse,
       LookupOutcome::kNoResponse},
      {"whole, without the ranks", Answer(beforeRanks), LookupOutcome::kFound,
       LookupOutcome::kFound},
      {"whole, without any marker", Answer(beforeLikes), LookupOutcome::kNotFound,
       LookupOutcome::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PlayerRecord full = ReadPlayerRecord(c.fetched, 0);
    EXPECT_EQ(full.outcome, c.full);
    EXPECT_EQ(ReadPlayerRecord(c.fetched, 1).outcome, c.powerOnly);
    if (c.full == LookupOutcome::kFound) {
      EXPECT_EQ(full.power, "1368");
    }
  }
  // What a cut page showed is still read, for those who look at the numbers.
  const PlayerRecord cut = ReadPlayerRecord(CutAnswer(beforeRanks), 0);
  EXPECT_EQ(cut.likes, 321);
  EXPECT_EQ(cut.power, "1368");
  EXPECT_EQ(cut.ranks.soloRank, 0);
}

// The outcome of whole lookups against answers that end early or never, as a user meets them:
// the page cut at each place by an orderly close or a reset, and answers that only the total
// bound ends (here 3 s, with 1 s without data allowed).
TEST(LookUpPage, PagesCutOffOrNeverEnding) {
  REQUIRE_LOCAL_SERVICE(host);
  constexpr auto kFound = LookupOutcome::kFound;
  constexpr auto kIncomplete = LookupOutcome::kIncomplete;
  constexpr auto kNoResponse = LookupOutcome::kNoResponse;
  const FetchLimits small{.timeout = std::chrono::milliseconds(1000),
                          .maxReadTime = std::chrono::milliseconds(3000)};
  struct Case {
    const char* scenario;
    LookupOutcome full;
    LookupOutcome powerOnly;
  } cases[] = {
      {"close-before-likes", kIncomplete, kIncomplete},
      {"close-inside-scores", kIncomplete, kIncomplete},
      {"close-inside-wins", kIncomplete, kIncomplete},
      {"close-before-ranks", kIncomplete, kFound},
      {"close-between-ranks", kIncomplete, kFound},
      {"close-after-fields", kFound, kFound},
      {"reset-before-likes", kIncomplete, kIncomplete},
      {"reset-inside-scores", kIncomplete, kIncomplete},
      {"reset-inside-wins", kIncomplete, kIncomplete},
      {"reset-before-ranks", kIncomplete, kFound},
      {"reset-between-ranks", kIncomplete, kFound},
      {"reset-after-fields", kFound, kFound},
#ifndef _WIN32
      // WinINet under Wine takes a chunked body that stops without its last chunk for whole.
      {"chunked-close-before-ranks", kIncomplete, kFound},
#endif
      {"header-trickle", kNoResponse, kNoResponse},
      {"redirect-loop", kNoResponse, kNoResponse},
      {"body-trickle", kIncomplete, kIncomplete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const std::string url = "Http://" + host + "/scenario/" + c.scenario;
    // The answers that never end take the whole bound; once is enough for them.
    const bool bounded = c.full == kNoResponse || std::string_view(c.scenario) == "body-trickle";
    for (const int powerOnly : {0, 1}) {
      if (bounded && powerOnly == 1) continue;
      const auto start = std::chrono::steady_clock::now();
      const PlayerRecord got = LookUpPage(
          url, powerOnly, [] { return true; }, small);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_EQ(got.outcome, powerOnly == 1 ? c.powerOnly : c.full) << "powerOnly " << powerOnly;
      if (got.outcome == kFound) {
        EXPECT_EQ(got.power, "1368");
      }
      EXPECT_LE(seconds, 4.5);
    }
  }
}

TEST(QueryPlayer, AgainstTheLocalService) {
  REQUIRE_LOCAL_SERVICE(host);
  int pumps = 0;
  const Pump pump = [&] { return ++pumps > 0; };
  const PlayerRecord quillfen = QueryPlayer(1, "Quillfen", 0, pump, host);
  EXPECT_EQ(quillfen.outcome, LookupOutcome::kFound);
  EXPECT_EQ(quillfen.power, "1368");
  EXPECT_EQ(quillfen.likes, 321);
  EXPECT_EQ(quillfen.ranks.soloRank, 15);
  EXPECT_EQ(quillfen.ranks.duoRank, 27);
  EXPECT_GT(pumps, 0);

  EXPECT_EQ(QueryPlayer(2, "Quillfen", 0, pump, host).outcome, LookupOutcome::kNotFound);
  EXPECT_EQ(QueryPlayer(1, "Nobody Here", 0, pump, host).outcome, LookupOutcome::kNotFound);
  EXPECT_EQ(QueryPlayer(0, "Quillfen", 0, pump, host).outcome, LookupOutcome::kNotFound);
  EXPECT_EQ(QueryPlayer(1, "~empty", 0, pump, host).outcome, LookupOutcome::kNoResponse);
  EXPECT_EQ(QueryPlayer(1, "~404", 0, pump, host).outcome, LookupOutcome::kNotFound);
  EXPECT_EQ(QueryPlayer(1, "~redirect", 0, pump, host).power, "1368");
  EXPECT_EQ(QueryPlayer(1, "~chunked", 0, pump, host).power, "1368");
  EXPECT_EQ(QueryPlayer(1, "Quillfen", 0, pump, kRefusingHost).outcome, LookupOutcome::kNoResponse);
}

// Pages that a careful reader still reads, with the records they must give: the odd page's
// field texts (full-width digits, escaped digits, a sign, leading zeros, invalid bytes around
// them), and a page cut off after the scores, before the ranks: a failure for the full report,
// which shows the ranks, and a good answer for the power alone. The cut page's record keeps what
// came, for --json.
TEST(QueryPlayer, OddAndCutOffPagesGiveFixedRecords) {
  REQUIRE_LOCAL_SERVICE(host);
  const struct {
    const char* name;
    int powerOnly;
    LookupOutcome outcome;
    int likes;
    ScoreParts parts;
    const char* power;
    RankPair ranks;
  } cases[] = {
      {"~odd", 0, LookupOutcome::kFound, 321, {1234, -9, 78}, "1303", {15, 27}},
      {"~odd", 1, LookupOutcome::kFound, 0, {1234, -9, 78}, "1303", {0, 0}},
      {"~close", 0, LookupOutcome::kIncomplete, 321, {1234, 56, 78}, "1368", {0, 0}},
      {"~close", 1, LookupOutcome::kFound, 0, {1234, 56, 78}, "1368", {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.powerOnly == 1 ? " power only" : " full"));
    const PlayerRecord r = QueryPlayer(
        1, c.name, c.powerOnly, [] { return true; }, host);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.likes, c.likes);
    EXPECT_EQ(r.scoreParts.baseScore, c.parts.baseScore);
    EXPECT_EQ(r.scoreParts.winRateBonus, c.parts.winRateBonus);
    EXPECT_EQ(r.scoreParts.winsBonus, c.parts.winsBonus);
    EXPECT_EQ(r.power, c.power);
    EXPECT_EQ(r.ranks.soloRank, c.ranks.soloRank);
    EXPECT_EQ(r.ranks.duoRank, c.ranks.duoRank);
  }
}

// A lookup decodes the page as it arrives, in the buffer it arrives in; the record is the one
// the page read whole gives, for pages of every shape: big, cut off, chunked, odd, with zero
// bytes, a zero byte first, or beyond the body limit. Each page's outcome is stated too, so the
// comparison is one of pages that were read, not of two lookups that got no answer.
TEST(LookUpPage, ReadsAsTheWholeBodyReads) {
  REQUIRE_LOCAL_SERVICE(host);
  constexpr auto kFound = LookupOutcome::kFound;
  constexpr auto kNotFound = LookupOutcome::kNotFound;
  const struct {
    const char* path;
    LookupOutcome full;
    LookupOutcome powerOnly;
  } cases[] = {
      {"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=Quillfen", kFound,
       kFound},
      {"/scenario/big?size=3000000", kFound, kFound},
      {"/scenario/huge", kFound, kFound},
      {"/scenario/close", LookupOutcome::kIncomplete, kFound},
      {"/scenario/chunked", kFound, kFound},
      {"/scenario/odd", kFound, kFound},
      {"/scenario/empty", LookupOutcome::kNoResponse, LookupOutcome::kNoResponse},
      {"/scenario/404", kNotFound, kNotFound},
      {"/test/zeros", kNotFound, kNotFound},
      {"/test/bytes?n=200000", kNotFound, kNotFound},
  };
  for (const auto& c : cases) {
    const std::string url = "Http://" + host + c.path;
    SCOPED_TRACE(url);
    for (const int powerOnly : {0, 1}) {
      const PlayerRecord got = LookUpPage(url, powerOnly, [] { return true; });
      const PlayerRecord want = ReadPlayerRecord(FetchUrl(url, [] { return true; }), powerOnly);
      EXPECT_EQ(want.outcome, powerOnly == 1 ? c.powerOnly : c.full) << "powerOnly " << powerOnly;
      EXPECT_EQ(got.outcome, want.outcome);
      EXPECT_EQ(got.power, want.power);
      EXPECT_EQ(got.likes, want.likes);
      EXPECT_EQ(got.scoreParts.baseScore, want.scoreParts.baseScore);
      EXPECT_EQ(got.scoreParts.winRateBonus, want.scoreParts.winRateBonus);
      EXPECT_EQ(got.scoreParts.winsBonus, want.scoreParts.winsBonus);
      EXPECT_EQ(got.ranks.soloRank, want.ranks.soloRank);
      EXPECT_EQ(got.ranks.duoRank, want.ranks.duoRank);
    }
  }
}

}  // namespace
}  // namespace pelmora
