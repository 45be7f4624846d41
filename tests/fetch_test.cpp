// FetchUrl against the local profile service: the bytes it sends, how the body is read, and how
// slow, cut-off, oversized and silent answers end.
#include "net/fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "local_service.h"
#include "net/fetch_detail.h"
#include "net/running_sends.h"
#ifdef _WIN32
#include "net/fetch_wininet_steps.h"
#endif

namespace pelmora {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// WinINet's connection limit raised as both programs raise it, once, before any test of this
// program fetches: a change made after the process has connected may have no effect.
class ConnectionLimitRaised : public testing::Environment {
 public:
  void SetUp() override { RaiseConnectionLimit(); }
};
const testing::Environment* const kConnectionLimitRaised =
    testing::AddGlobalTestEnvironment(new ConnectionLimitRaised);

constexpr char kQuillfenQuery[] =
    "/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=Quillfen";

std::string ToString(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

Bytes CountingBytes(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

// How long after its receive time-out a wait for a silent answer may end: WinINet's documentation
// says "You can expect the timeout to occur up to six seconds after the set timeout value";
// libcurl keeps to the time-out.
#ifdef _WIN32
constexpr double kTimeoutLateSeconds = 6;
#else
constexpr double kTimeoutLateSeconds = 0;
#endif

// Seconds since a start, for bounds on how long a fetch may take.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Observed {
  FetchResult result;
  std::vector<std::size_t> reads;
  int pumps = 0;
  double seconds = 0;
};

// pumpPause: how long the pump takes each time it runs, as a window busy between reads would.
// observeStep: none, or on Windows the observer of the WinINet send's steps.
template <typename... StepObserverOnWindows>
Observed FetchTelling(const std::string& url, const FetchLimits& limits, milliseconds pumpPause,
                      const StepObserverOnWindows&... observeStep) {
  Observed observed;
  const auto start = Clock::now();
  observed.result = FetchUrlObserved(
      url,
      [&] {
        ++observed.pumps;
        if (pumpPause > milliseconds(0)) std::this_thread::sleep_for(pumpPause);
        return true;
      },
      limits, [&](std::size_t count) { observed.reads.push_back(count); }, observeStep...);
  observed.seconds = SecondsSince(start);
  return observed;
}

Observed Fetch(const std::string& url, const FetchLimits& limits = {},
               milliseconds pumpPause = {}) {
  return FetchTelling(url, limits, pumpPause);
}

#ifdef _WIN32
Observed FetchWatched(const std::string& url, const FetchLimits& limits,
                      const StepObserver& observeStep) {
  return FetchTelling(url, limits, {}, observeStep);
}

// The steps one fetch told, from whichever thread told them. Shared with the send's thread, which
// may tell its last steps after the fetch returned.
class StepLog {
 public:
  // An observer that writes each step down, then runs `then` (when set) on the same thread.
  static StepObserver Writer(const std::shared_ptr<StepLog>& log,
                             std::function<void(FetchStep)> then = {}) {
    return [log, then](FetchStep step) {
      {
        const std::lock_guard<std::mutex> lock(log->mutex_);
        log->steps_.push_back(step);
      }
      if (then) then(step);
    };
  }

  std::vector<FetchStep> Steps() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }

 private:
  std::mutex mutex_;
  std::vector<FetchStep> steps_;
};
#endif

// Waits until no send thread is left, for `most` at most; whether none is.
bool SendThreadsEnd(std::chrono::seconds most) {
  const auto end = Clock::now() + most;
  while (SendThreadsRunning() > 0) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return true;
}

class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_LOCAL_SERVICE(host);
    authority_ = host;
  }

  const std::string& Authority() const { return authority_; }
  std::string Url(std::string_view path) const {
    return "Http://" + Authority() + std::string(path);
  }

  Bytes QuillfenPage() const {
    const Observed page = Fetch(Url(kQuillfenQuery));
    EXPECT_GT(page.result.body.size(), 1000u);
    return page.result.body;
  }

  std::string authority_;
};

// The request that reaches the server: request line, Host, User-Agent, then the fixed header
// block with the URL as it was passed. In the request line a space goes out as %20 and every other
// byte as it is, except that spaces and control bytes at the end of the path are dropped; the
// Referer line loses only trailing spaces. That is what WinINet puts on the wire.
TEST_F(FetchTest, SendsTheFixedRequest) {
  struct Case {
    const char* label;
    std::string name;         // as it stands in the URL
    std::string wireName;     // as it must stand in the request line
    std::string refererName;  // as it must stand in the Referer line
  } cases[] = {
      {"plain", "Quillfen", "Quillfen", "Quillfen"},
      {"encoded Chinese with a space", "%E9%A3%8E %E4%B9%8B%E5%AD%90",
       "%E9%A3%8E%20%E4%B9%8B%E5%AD%90", "%E9%A3%8E %E4%B9%8B%E5%AD%90"},
      {"runs of spaces", " a  b", "%20a%20%20b", " a  b"},
      {"encoded punctuation", "%2D%5F%2E%7E%25%2B%26%3D", "%2D%5F%2E%7E%25%2B%26%3D",
       "%2D%5F%2E%7E%25%2B%26%3D"},
      {"an escaped space stays", "a%20b", "a%20b", "a%20b"},
      {"control bytes",
       "a\x01\x1f\x7f"
       "b",
       "a\x01\x1f\x7f"
       "b",
       "a\x01\x1f\x7f"
       "b"},
      {"GBK bytes", "\xB7\xE7 \xD6\xD0", "\xB7\xE7%20\xD6\xD0", "\xB7\xE7 \xD6\xD0"},
      {"trailing spaces", "a b  ", "a%20b", "a b"},
      {"trailing control bytes", "a \x01\x0b \x1f", "a", "a \x01\x0b \x1f"},
      {"DEL is no control byte here", "a\x7f ", "a\x7f", "a\x7f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string query = "?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=";
    const std::string url = Url("/test/echo" + query + c.name);
    const std::string expected =
        "GET /test/echo" + query + c.wireName + " HTTP/1.1\r\n" + "Host: " + Authority() + "\r\n" +
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n" +
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
        "application/x-shockwave-flash, application/vnd.ms-excel, "
        "application/vnd.ms-powerpoint, application/msword, */*\r\n" +
        "Referer: " + Url("/test/echo" + query + c.refererName) + "\r\n" +
        "Accept-Language: zh-cn\r\n" + "\r\n";
    const Observed echo = Fetch(url);
    EXPECT_EQ(ToString(echo.result.body), expected);
  }
}

TEST_F(FetchTest, TakesHostPortAndPathFromTheUrl) {
  // The scheme is matched without regard to case, and a URL without a path asks for "/".
  const Observed echo = Fetch("hTTp://" + Authority() + "/test/echo");
  EXPECT_TRUE(ToString(echo.result.body).starts_with("GET /test/echo HTTP/1.1\r\n"));

  const Observed root = Fetch(Url(""));
  EXPECT_FALSE(root.result.body.empty());
}

// Reads deliver at most 512 bytes each, the pump runs before every one, and a read of 0 ends the
// body. The counting bytes include zeros, which must not cut the body short.
TEST_F(FetchTest, ReadsTheBodyInPiecesOf512) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> reads;
  } cases[] = {
      {1300, {512, 512, 276, 0}},
      {512, {512, 0}},
      {1, {1, 0}},
      {0, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const Observed got = Fetch(Url("/test/bytes?n=" + std::to_string(c.size)));
    EXPECT_EQ(got.result.body, CountingBytes(c.size));
    EXPECT_EQ(got.reads, c.reads);
    EXPECT_EQ(got.pumps, static_cast<int>(got.reads.size()));
  }
}

TEST_F(FetchTest, KeepsEveryByteOfABodyThatArrivesInPieces) {
  const Observed got = Fetch(Url("/test/bytes?n=3000&piece=700&delay_ms=20"));
  EXPECT_EQ(got.result.body, CountingBytes(3000));
  ASSERT_FALSE(got.reads.empty());
  for (std::size_t count : got.reads) EXPECT_LE(count, 512u);
  EXPECT_EQ(got.reads.back(), 0u);
  EXPECT_EQ(got.pumps, static_cast<int>(got.reads.size()));
}

TEST_F(FetchTest, ReturnsBodiesWithZeroBytesWhole) {
  std::string expected;
  for (int i = 0; i < 4; ++i) expected.append("ab\0cd\0\0ef", 9);
  const Observed got = Fetch(Url("/test/zeros"));
  EXPECT_EQ(ToString(got.result.body), expected);
}

TEST_F(FetchTest, StopsWhenThePumpSaysSo) {
  int pumps = 0;
  std::vector<std::size_t> reads;
  const FetchResult result = FetchUrlObserved(
      Url("/test/bytes?n=5000"), [&] { return ++pumps < 3; }, {},
      [&](std::size_t count) { reads.push_back(count); });
  EXPECT_EQ(pumps, 3);
  EXPECT_EQ(reads, (std::vector<std::size_t>{512, 512}));
  EXPECT_EQ(result.body, CountingBytes(1024));
}

TEST_F(FetchTest, APumpMayFetchAgainInsideTheRead) {
  // A second query started from the window while the first is reading runs to its end inside
  // the first; each keeps its own body.
  int pumps = 0;
  FetchResult inner;
  const FetchResult outer = FetchUrl(Url("/test/bytes?n=2000"), [&] {
    if (++pumps == 2) inner = FetchUrl(Url("/test/bytes?n=700"), [] { return true; });
    return true;
  });
  EXPECT_EQ(outer.body, CountingBytes(2000));
  EXPECT_EQ(inner.body, CountingBytes(700));
}

TEST_F(FetchTest, NothingListeningIsNoAnswer) {
  // Port 1 on the loopback address refuses at once.
  const Observed got = Fetch("Http://127.0.0.1:1/x", {.timeout = milliseconds(3000)});
  EXPECT_TRUE(got.result.body.empty());
  EXPECT_LT(got.seconds, 3.5);
}

// Each misbehaving answer ends with what arrived, within a bound.
TEST_F(FetchTest, MisbehavingAnswersEndWithWhatArrived) {
  const Bytes page = QuillfenPage();
  const std::size_t bodyEnd = ToString(page).find("</body>");
  ASSERT_NE(bodyEnd, std::string::npos);

  struct Case {
    const char* scenario;
    FetchLimits limits;
    std::size_t pagePrefix;           // the body starts with this many bytes of Quillfen's page
    std::optional<std::size_t> size;  // and holds exactly this many bytes
    bool incomplete;                  // the body ended before the answer's own end
    double atMostSeconds;
    double atLeastSeconds = 0;
    milliseconds pumpPause{};  // the time each turn of the pump takes
  } cases[] = {
      {"slow", {}, page.size(), page.size(), false, 10},
      {"chunked", {}, page.size(), page.size(), false, 5},
      {"redirect", {}, page.size(), page.size(), false, 5},
      {"close", {}, 866, 866, true, 5},  // the server hangs up part-way
      {"empty", {}, 0, 0, false, 5},
      {"stall", {.timeout = milliseconds(1500)}, 0, 0, true, 6 + kTimeoutLateSeconds},
      {"huge", {.maxBody = 100000}, page.size(), 100000, true, 10},
      // A body of exactly the bound is cut there too: the read stops without asking for more.
      {"big?size=100000", {.maxBody = 100000}, page.size(), 100000, true, 10},
      {"trickle", {.maxReadTime = milliseconds(1500)}, bodyEnd, std::nullopt, true, 6},
      // The whole body waits before every read, so no read ever waits for data: only the loop's
      // own look at the clock ends it, near the bound and well before its 300,000 bytes are in
      // (586 reads at 5 ms a pump take three seconds).
      {"big?size=300000",
       {.maxReadTime = milliseconds(1500)},
       page.size(),
       std::nullopt,
       true,
       2.5,
       1.45,
       milliseconds(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const Observed got = Fetch(Url(std::string("/scenario/") + c.scenario), c.limits, c.pumpPause);
    const Bytes& body = got.result.body;
    if (c.size) {
      EXPECT_EQ(body.size(), *c.size);
    }
    EXPECT_EQ(got.result.incomplete, c.incomplete);
    const int prefix = static_cast<int>(c.pagePrefix);
    EXPECT_EQ(BytesLeft(body, prefix), BytesLeft(page, prefix));
    EXPECT_LE(got.seconds, c.atMostSeconds);
    EXPECT_GE(got.seconds, c.atLeastSeconds);
    EXPECT_EQ(got.pumps, static_cast<int>(got.reads.size()));
  }
}

// A page cut off part-way, by an orderly close or by a reset, is every byte that came, and
// incomplete: its Content-Length promised more, or its chunks never reached the last one.
TEST_F(FetchTest, SaysWhenThePageWasCutOff) {
  const std::string page = ToString(QuillfenPage());
  struct Case {
    const char* scenario;
    std::size_t cut;  // the bytes of Quillfen's page that came
  } cases[] = {
      {"close-before-likes", page.find("<div class=\"like\">")},
      {"close-inside-scores", page.find(" 胜率加成分") + 2},  // inside the 胜
      {"close-before-ranks", page.find("<div class=\"ranks\">")},
      {"close-after-fields", page.find("<div id=\"footer\">")},
      {"reset-before-likes", page.find("<div class=\"like\">")},
      {"reset-inside-scores", page.find(" 胜率加成分") + 2},
      {"reset-before-ranks", page.find("<div class=\"ranks\">")},
      {"reset-after-fields", page.find("<div id=\"footer\">")},
#ifndef _WIN32
      // WinINet under Wine takes a chunked body that stops without its last chunk for whole, and
      // headers cut by a close for a whole answer with no body (which the lookup reads as no
      // answer all the same).
      {"chunked-close-before-ranks", page.find("<div class=\"ranks\">")},
      // Headers that stop and a connection that closes: no answer, although the close itself
      // is orderly.
      {"close-in-headers", 0},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    ASSERT_NE(c.cut, std::string::npos);
    const Observed got = Fetch(Url(std::string("/scenario/") + c.scenario));
    EXPECT_EQ(ToString(got.result.body), page.substr(0, c.cut));
    EXPECT_TRUE(got.result.incomplete);
    EXPECT_LE(got.seconds, 5);
  }
}

// The small bounds of the tests of the total bound: 3 s for the whole fetch, 2 s for a wait in
// which nothing arrives. The answers they read send something every 0.5 s, or a redirect 0.8 s
// after each request; the idle bound leaves more than a second beside that, because on a loaded
// machine the service answers a few tenths of a second late now and then, and with 1 s a
// redirect that late ended the fetch at the idle bound instead.
constexpr FetchLimits kSmallBounds{.timeout = milliseconds(2000),
                                   .maxReadTime = milliseconds(3000)};
// Such a fetch ends within the total bound and one idle bound more, with half a second to spare.
constexpr double kSmallBoundsAtMostSeconds = 5.5;

// One deadline bounds the whole fetch: connecting, the headers, every redirect and the body.
// Each answer here sends something more often than the idle bound allows for, so only the total
// bound can end it, and the fetch must end at it: a given-up send returns at the deadline, and a
// read waits at most the half second between two bytes.
TEST_F(FetchTest, TheTotalBoundCoversHeadersRedirectsAndBody) {
  const FetchLimits limits = kSmallBounds;
  const Bytes page = QuillfenPage();
  struct Case {
    const char* scenario;
    std::size_t atMostBytes;
  } cases[] = {
      {"header-trickle", 0},  // a header line every 0.5 s, and never the end of them
      {"redirect-loop", 0},   // after 0.8 s a redirect back to the same page, again and again
      {"body-trickle", 8},    // the page one byte every 0.5 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const Observed got = Fetch(Url(std::string("/scenario/") + c.scenario), limits);
    const Bytes& body = got.result.body;
    EXPECT_LE(body.size(), c.atMostBytes);
    EXPECT_EQ(body, BytesLeft(page, static_cast<int>(body.size())));
    EXPECT_TRUE(got.result.incomplete);
    EXPECT_GE(got.seconds, 2.9);
    EXPECT_LE(got.seconds, kSmallBoundsAtMostSeconds);
    EXPECT_EQ(got.pumps, static_cast<int>(got.reads.size()));
  }
}

// Sixteen fetches at once, each of an answer whose headers or redirects go on past the 3-second
// deadline, each returning near it. The WinINet send goes on after its fetch returned, on its
// thread, which closes the request's handles once the send has returned: each handle once, children
// first, none before.
TEST_F(FetchTest, SixteenFetchesAtOnceEachEndAtTheTotalBound) {
  const FetchLimits limits = kSmallBounds;
  struct Run {
    const char* scenario;
    Observed got;
#ifdef _WIN32
    std::shared_ptr<StepLog> log = std::make_shared<StepLog>();
#endif
  };
  std::vector<Run> runs;
  for (int i = 0; i < 16; ++i) {
    runs.push_back({.scenario = i % 2 == 0 ? "header-trickle" : "redirect-loop", .got = {}});
  }
  std::vector<std::thread> threads;
  for (Run& run : runs) {
    threads.emplace_back([&run, &limits, this] {
      const std::string url = Url(std::string("/scenario/") + run.scenario);
#ifdef _WIN32
      run.got = FetchWatched(url, limits, StepLog::Writer(run.log));
#else
      run.got = Fetch(url, limits);
#endif
    });
  }
  for (std::thread& thread : threads) thread.join();
#ifdef _WIN32
  EXPECT_GE(SendThreadsRunning(), 16);  // every send still waits for its answer
#endif
  for (const Run& run : runs) {
    SCOPED_TRACE(run.scenario);
    EXPECT_TRUE(run.got.result.body.empty());
    EXPECT_TRUE(run.got.result.incomplete);
    EXPECT_GE(run.got.seconds, 2.9);
    EXPECT_LE(run.got.seconds, kSmallBoundsAtMostSeconds);
  }
  // The service ends both answers after about 20 seconds, and the sends with them.
  ASSERT_TRUE(SendThreadsEnd(std::chrono::seconds(60)));
#ifdef _WIN32
  const std::vector<FetchStep> expected{FetchStep::kSendThreadStarts, FetchStep::kSendBegins,
                                        FetchStep::kSendReturns,      FetchStep::kRequestClosed,
                                        FetchStep::kConnectionClosed, FetchStep::kRootClosed};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.scenario);
    EXPECT_EQ(run.log->Steps(), expected);
  }
#endif
}

// Three sends to one server given up at the deadline, each still held open by the server, leave
// room for the next fetch there: with the limit both programs raise (RaiseConnectionLimit, raised
// for this program before its first test) it is answered at once rather than queued behind them
// until its own deadline. Wine holds no process to WinINet's limit (it answers at once with the
// limit at 1), so only a run on Windows can see this fail.
TEST_F(FetchTest, AFetchGoesThroughAfterThreeGivenUpSendsToTheSameServer) {
  std::vector<std::thread> givenUp;
  std::vector<Observed> got(3);
  for (Observed& one : got) {
    givenUp.emplace_back([&one, this] {
      one = Fetch(Url("/scenario/header-trickle"), {.maxReadTime = milliseconds(1000)});
    });
  }
  for (std::thread& thread : givenUp) thread.join();
  for (const Observed& one : got) EXPECT_TRUE(one.result.body.empty());
  const Observed page = Fetch(Url(kQuillfenQuery), {.maxReadTime = milliseconds(5000)});
  EXPECT_GT(page.result.body.size(), 1000u);
  EXPECT_FALSE(page.result.incomplete);
  EXPECT_LT(page.seconds, 2.0);
  // The service ends the three answers after about 20 seconds, and their sends with them; the
  // tests after this one count the send threads.
  ASSERT_TRUE(SendThreadsEnd(std::chrono::seconds(60)));
}

// A send whose thread comes to it only after the deadline is never made: the fetch closes the
// handles itself before it returns, and the service never sees the request.
TEST_F(FetchTest, ASendGivenUpBeforeItBeganIsNeverMade) {
#ifndef _WIN32
  GTEST_SKIP() << "the libcurl fetch sends on the calling thread";
#else
  const std::string name = "NeverSent" + std::to_string(Clock::now().time_since_epoch().count());
  const auto log = std::make_shared<StepLog>();
  const Observed got = FetchWatched(
      Url("/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=" + name),
      {.maxReadTime = milliseconds(500)}, StepLog::Writer(log, [](FetchStep step) {
        if (step == FetchStep::kSendThreadStarts) std::this_thread::sleep_for(milliseconds(2000));
      }));
  EXPECT_TRUE(got.result.body.empty());
  EXPECT_TRUE(got.result.incomplete);
  EXPECT_LT(got.seconds, 1.5);
  // The thread's first step comes before or after the closes, as the threads run.
  const auto withoutStart = [](std::vector<FetchStep> steps) {
    std::erase(steps, FetchStep::kSendThreadStarts);
    return steps;
  };
  const std::vector<FetchStep> closes{FetchStep::kRequestClosed, FetchStep::kConnectionClosed,
                                      FetchStep::kRootClosed};
  EXPECT_EQ(withoutStart(log->Steps()), closes);

  ASSERT_TRUE(SendThreadsEnd(std::chrono::seconds(10)));
  const std::vector<FetchStep> steps = log->Steps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), FetchStep::kSendThreadStarts), 1);
  EXPECT_EQ(withoutStart(steps), closes);
  EXPECT_EQ(ToString(Fetch(Url("/stats?name=" + name)).result.body), "0\n");
#endif
}

// Answers that end as they say are complete, an empty one too.
TEST_F(FetchTest, WholeAnswersAreComplete) {
  for (const char* path : {kQuillfenQuery, "/test/bytes?n=0",
                           "/test/bytes?n=3000&piece=700&delay_ms=20", "/scenario/404"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Fetch(Url(path)).result.incomplete);
  }
}

#ifndef _WIN32
// A Location is resolved against the URL of the request it answers: the request line that
// arrives after the redirect shows where it led. The service answers /test/redirect... with a
// 302 to its query's "to", and echoes the request when there is none. WinINet follows redirects
// by its own rules, so this holds for the libcurl fetch.
TEST_F(FetchTest, FollowsALocationRelativeToTheRequest) {
  const std::string authority = Authority();
  const struct {
    std::string location;
    std::string requestLine;  // of the request that follows, without "GET " and " HTTP/1.1"
    std::string host;
  } cases[] = {
      {"?serverName=x&playerName=y", "/test/redirect/dir/page.php?serverName=x&playerName=y",
       authority},
      {"x.php", "/test/redirect/dir/x.php", authority},
      {"../x", "/test/redirect/x", authority},
      {"./a/../y.php?z", "/test/redirect/dir/y.php?z", authority},
      {"x.php?a#part", "/test/redirect/dir/x.php?a", authority},
      {"/test/redirect/abs", "/test/redirect/abs", authority},
      {"//localhost:" + authority.substr(authority.find(':') + 1) + "/test/echo/p", "/test/echo/p",
       "localhost:" + authority.substr(authority.find(':') + 1)},
      {"http://" + authority + "/test/echo/q?a=b", "/test/echo/q?a=b", authority},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    std::string to;
    for (const char ch : c.location) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(ch));
      to += escaped;
    }
    const Observed got = Fetch(Url("/test/redirect/dir/page.php?x=1&to=" + to));
    const std::string expected = "GET " + c.requestLine + " HTTP/1.1\r\nHost: " + c.host + "\r\n";
    EXPECT_EQ(ToString(got.result.body).substr(0, expected.size()), expected);
  }

  // An empty Location leads nowhere: the redirect's own body is the answer.
  const Observed empty = Fetch(Url("/test/redirect/dir/page.php?to="));
  EXPECT_EQ(ToString(empty.result.body), "<html><body>Found</body></html>\r\n");
}
#endif

TEST_F(FetchTest, ReturnsTheBodyOfAnErrorStatus) {
  const Observed got = Fetch(Url("/scenario/404"));
  EXPECT_TRUE(ToString(got.result.body).find("404 Not Found") != std::string::npos);
}

TEST_F(FetchTest, KeepsTheFirst8MiBOfALargerBody) {
  const Observed got = Fetch(Url("/scenario/huge"));
  EXPECT_EQ(got.result.body.size(), std::size_t{8} << 20);
  EXPECT_TRUE(got.result.incomplete);
}

// The one test that waits out the full 18-second receive time-out.
TEST_F(FetchTest, GivesUpOnASilentServerAfterTheTimeout) {
  const Observed got = Fetch(Url("/scenario/stall"));
  EXPECT_TRUE(got.result.body.empty());
  EXPECT_TRUE(got.result.incomplete);
  EXPECT_GE(got.seconds, 17.0);
  // The time-out, WinINet's six seconds late and one to spare.
  EXPECT_LE(got.seconds, 25.0);
}

}  // namespace
}  // namespace pelmora
