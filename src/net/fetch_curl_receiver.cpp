#include "net/fetch_curl_receiver.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "text/owned.h"
#include "text/text.h"

namespace pelmora {
namespace {

using Clock = FetchClock;

// WinINet follows redirects by itself; a loop of them must still end.
constexpr int kMaxRedirects = 20;

// How far the connection may run ahead of the reads before libcurl is told to wait: the body is
// received where it will stay, but not much of it sits there unread. Told to wait, libcurl keeps
// aside a copy of the block it was handing over; at this distance that is one block in sixteen.
constexpr std::size_t kReceiveAhead = 256 * 1024;

using UrlHandle = Owned<CURLU*, curl_url_cleanup>;
using CurlString = Owned<char*, curl_free>;

// A Location resolved against the URL of the request it answers, as RFC 3986 resolves a
// reference against its base: "?q" keeps the path, "x.php" and "../x" go from its folder, "/x"
// keeps the host, "//host/x" the scheme. Empty when either will not parse.
std::string ResolveLocation(const std::string& base, const std::string& location) {
  const UrlHandle url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
    return {};
  }
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return {};
  const CurlString resolved(text);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool IsFollowedStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char c) { return p == FoldAscii(c); });
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Watches each response's header lines. At the end of them it decides whether the response is
// the page or a redirect to follow, and makes room for an announced page at once.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& receiver = *static_cast<Receiver*>(user);
  const std::size_t total = size * count;
  receiver.lastActivity = Clock::now();
  const std::string_view line(data, total);
  if (StartsWithIgnoringCase(line, "http/")) {
    receiver.location.clear();
  } else if (StartsWithIgnoringCase(line, "location:")) {
    receiver.location = Trimmed(line.substr(9));
  } else if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(receiver.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return total;  // an interim response; the real one follows
    receiver.next.clear();
    if (IsFollowedStatus(status) && !receiver.location.empty() &&
        receiver.redirects < kMaxRedirects) {
      receiver.next = ResolveLocation(receiver.requestUrl, receiver.location);
    }
    receiver.responded = receiver.next.empty();
    curl_off_t length = -1;
    curl_easy_getinfo(receiver.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (receiver.responded && length > 0) {
      // One allocation of the announced size instead of a doubling series, which for a page of
      // megabytes would hold the old and the new copy at once.
      const auto announced = std::min(static_cast<std::size_t>(length), receiver.room);
      receiver.buffer->reserve(receiver.buffer->size() + announced);
    }
  }
  return total;
}

// Appends the body bytes libcurl hands over to the buffer, at most `room` of them all told: a
// block that does not fit is cut, and answering with a smaller count than was given ends the
// transfer. While the reads are far behind, libcurl keeps the block and waits.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& receiver = *static_cast<Receiver*>(user);
  const std::size_t total = size * count;
  receiver.lastActivity = Clock::now();
  if (!receiver.responded) return total;  // the body of a redirect that is followed
  if (receiver.Ahead() >= kReceiveAhead) {
    receiver.paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  const std::size_t kept = std::min(total, receiver.room);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  receiver.buffer->insert(receiver.buffer->end(), bytes, bytes + kept);
  receiver.room -= kept;
  return kept;
}

}  // namespace pelmora
