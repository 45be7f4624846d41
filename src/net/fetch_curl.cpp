// The platform side of FetchUrl through libcurl's multi interface. It sends the bytes WinINet
// sends for the same call (request line, Host, User-Agent, then the fixed header block), follows
// redirects as WinINet does, and receives the body straight into the fetch's buffer, from where
// the read loop takes it in reads of at most 512 bytes.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "encoding/escaping.h"
#include "net/fetch.h"
#include "net/fetch_curl_receiver.h"
#include "net/fetch_detail.h"
#include "net/url.h"
#include "text/owned.h"

namespace pelmora {
namespace {

using Clock = FetchClock;

using EasyHandle = Owned<CURL*, curl_easy_cleanup>;
using MultiHandle = Owned<CURLM*, curl_multi_cleanup>;
using HeaderList = Owned<curl_slist*, curl_slist_free_all>;

bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// The request target as WinINet puts it on the wire: spaces and control bytes at the end of the
// path are dropped, a space elsewhere goes out as %20 and every other byte as it is. libcurl's
// URL parser would refuse the space and re-escape the rest, so the target is built here.
std::string RequestTarget(std::string_view path) {
  while (!path.empty() && static_cast<unsigned char>(path.back()) <= 0x20) {
    path.remove_suffix(1);
  }
  std::string target;
  target.reserve(path.size() + 16);
  for (char c : path) {
    if (c == ' ') {
      target += "%20";
    } else {
      target += c;
    }
  }
  return target;
}

// The first request's URL as libcurl's URL parser takes it, for resolving a Location against:
// the bytes it refuses (control bytes, and bytes of 0x80 or more) escaped.
std::string ParsableUrl(std::string_view authority, std::string_view target) {
  std::string url = "http://";
  url.append(authority);
  for (char c : target) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) {
      char escaped[3];
      url.append(escaped, WritePercentEscape(escaped, b));
    } else {
      url += c;
    }
  }
  return url;
}

// WinINet takes the port as a 16-bit number and reads 0 as the service's default port.
long ConnectPort(int port) {
  const auto wirePort = static_cast<std::uint16_t>(port);
  return wirePort == 0 ? 80 : wirePort;
}

// One request of the fetch: the first URL, or the target of a redirect.
class Hop {
 public:
  Hop(CURLM* multi, EasyHandle easy, HeaderList headers)
      : multi_(multi), headers_(std::move(headers)), easy_(std::move(easy)) {
    added_ = curl_multi_add_handle(multi_, easy_.get()) == CURLM_OK;
  }
  Hop(const Hop&) = delete;
  Hop& operator=(const Hop&) = delete;
  ~Hop() {
    if (added_) curl_multi_remove_handle(multi_, easy_.get());
  }

  bool Started() const { return added_; }

 private:
  CURLM* multi_;
  HeaderList headers_;  // outlives the transfer that sends it
  EasyHandle easy_;
  bool added_ = false;
};

HeaderList RequestHeaders(std::string_view url) {
  // WinINet drops spaces at the end of a header value.
  while (!url.empty() && url.back() == ' ') url.remove_suffix(1);
  std::string referer = "Referer: ";
  referer.append(url);
  HeaderList list;
  for (const char* line : {kFetchAccept, referer.c_str(), kFetchAcceptLanguage}) {
    // On failure the list so far is left as it was, and its owner frees it.
    curl_slist* longer = curl_slist_append(list.get(), line);
    if (longer == nullptr) return nullptr;
    static_cast<void>(list.release());
    list.reset(longer);
  }
  return list;
}

// Where a hop's request line takes its target from.
enum class HopTarget {
  kOwn,      // the first request: the target as WinINet writes it, given apart from the URL
  kFromUrl,  // a redirect: the resolved Location, already in URL form
};

// A configured transfer to connectUrl, or null. `target` is sent as the request target when
// the mode is kOwn, and unused otherwise.
std::unique_ptr<Hop> StartHop(CURLM* multi, Receiver& receiver, std::string_view originalUrl,
                              const std::string& connectUrl, HopTarget mode,
                              std::string_view target, const FetchLimits& limits) {
  EasyHandle easy(curl_easy_init());
  HeaderList headers = RequestHeaders(originalUrl);
  if (!easy || !headers) return nullptr;
  CURL* e = easy.get();
  const long connectTimeout = static_cast<long>(
      std::clamp<std::chrono::milliseconds::rep>(limits.timeout.count(), 1, 0x7fffffff));
  bool ok = curl_easy_setopt(e, CURLOPT_URL, connectUrl.c_str()) == CURLE_OK;
  if (mode == HopTarget::kOwn) {
    const std::string ownTarget(target);  // libcurl copies it
    ok = ok && curl_easy_setopt(e, CURLOPT_REQUEST_TARGET, ownTarget.c_str()) == CURLE_OK;
  }
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1}) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_USERAGENT, kFetchUserAgent) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
       // Always a direct connection, whatever proxy the environment names.
       curl_easy_setopt(e, CURLOPT_PROXY, "") == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_NOPROXY, "*") == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectTimeout) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_HEADERDATA, &receiver) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
       curl_easy_setopt(e, CURLOPT_WRITEDATA, &receiver) == CURLE_OK;
  if (!ok) return nullptr;

  auto hop = std::make_unique<Hop>(multi, std::move(easy), std::move(headers));
  if (!hop->Started()) return nullptr;
  receiver.easy = e;
  receiver.location.clear();
  receiver.next.clear();
  receiver.paused = false;
  return hop;
}

// Drives the transfer, following redirects, and hands the body over to the reads.
class CurlReader final : public BodyReader {
 public:
  CurlReader(std::string_view url, const FetchLimits& limits, Clock::time_point deadline,
             Bytes& buffer)
      : url_(url), limits_(limits) {
    receiver_.buffer = &buffer;
    receiver_.room = limits.maxBody;
    if (!CurlReady()) return;
    multi_.reset(curl_multi_init());
    if (!multi_) return;
    const std::string authority = UrlHost(url) + ":" + std::to_string(ConnectPort(UrlPort(url)));
    const std::string target = RequestTarget(UrlPath(url));
    receiver_.requestUrl = ParsableUrl(authority, target);
    hop_ = StartHop(multi_.get(), receiver_, url_, "http://" + authority + "/", HopTarget::kOwn,
                    target, limits_);
    // Like the send on Windows, this first wait covers connecting, sending, the headers and every
    // redirect; the fetch's deadline bounds it as it bounds the body.
    WaitForData(deadline);
  }

  std::size_t Read(std::size_t at, std::size_t most, Clock::time_point deadline) override {
    receiver_.readEnd = at;
    if (receiver_.Ahead() == 0) WaitForData(deadline);
    const std::size_t count = std::min(most, receiver_.Ahead());
    receiver_.readEnd = at + count;
    return count;
  }

  bool Complete() const override { return complete_; }

 private:
  // Runs the transfer until body bytes wait in the buffer, the body has ended or failed, nothing
  // has arrived for the receive time-out, or the deadline has passed.
  void WaitForData(Clock::time_point deadline) {
    const auto waitStart = Clock::now();
    while (hop_ && receiver_.Ahead() == 0) {
      if (receiver_.paused) {
        // libcurl hands the block it kept back to OnBody from inside this call.
        receiver_.paused = false;
        curl_easy_pause(receiver_.easy, CURLPAUSE_CONT);
        continue;
      }
      int running = 0;
      curl_multi_perform(multi_.get(), &running);
      if (const std::optional<CURLcode> result = HopFinished()) {
        const std::string next = receiver_.next;
        hop_.reset();
        // A transfer that ends in an error (reset, short of its length, an unfinished chunked
        // body, the body limit) has delivered only part of the page.
        complete_ = next.empty() && receiver_.responded && *result == CURLE_OK;
        if (!next.empty()) {
          ++receiver_.redirects;
          receiver_.requestUrl = next;
          hop_ = StartHop(multi_.get(), receiver_, url_, next, HopTarget::kFromUrl, {}, limits_);
        }
        continue;
      }
      if (receiver_.Ahead() > 0) break;

      const auto now = Clock::now();
      const auto idleEnd = std::max(waitStart, receiver_.lastActivity) + limits_.timeout;
      const auto end = std::min(idleEnd, deadline);
      if (now >= end) {
        hop_.reset();
        break;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
      curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(std::min<long long>(left, 1000)),
                      nullptr);
    }
  }

  // The result of the transfer when it has ended.
  std::optional<CURLcode> HopFinished() {
    int queued = 0;
    std::optional<CURLcode> result;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
      if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    return result;
  }

  std::string_view url_;
  const FetchLimits& limits_;
  Receiver receiver_;
  MultiHandle multi_;
  std::unique_ptr<Hop> hop_;  // after multi_: a hop leaves the multi handle before it closes
  bool complete_ = false;     // the last transfer ended where its answer said it ends
};

}  // namespace

void AllowParallelFetches(int) {}

std::unique_ptr<BodyReader> OpenRequest(std::string_view url, const FetchLimits& limits,
                                        Clock::time_point deadline, Bytes& buffer) {
  return std::make_unique<CurlReader>(url, limits, deadline, buffer);
}

}  // namespace pelmora
