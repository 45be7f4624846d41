// One HTTP GET of an absolute URL: WinINet on Windows, libcurl on Linux, sending the same request
// bytes. The body is read in pieces of at most 512 bytes, and the pump runs before every read so
// the window stays alive while a page arrives.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "text/text.h"

namespace pelmora {

// Runs before every read of the body. Returning false stops the read at once, keeping what was
// read (the window was closed under the fetch).
using Pump = std::function<bool()>;

struct FetchLimits {
  // Connecting, and each wait for the answer in which nothing at all arrives.
  std::chrono::milliseconds timeout{18000};
  std::size_t maxBody = std::size_t{8} << 20;
  // The whole fetch: connecting, sending, the headers, every redirect and the body together.
  std::chrono::milliseconds maxReadTime{120000};
};

struct FetchResult {
  // Empty when nothing could be opened, connected, sent or read: the service gave no answer.
  Bytes body;  // every byte received, in order; the body of an error status too
  // The body ended before the answer's own end: the connection failed or was reset, fewer bytes
  // came than its Content-Length said, a chunked body lacked its last chunk, a wait for the next
  // bytes timed out, the time or size bound cut it (a body of exactly maxBody bytes counts as
  // cut: the read stops there without asking for more), or the pump stopped the read.
  bool incomplete = false;
};

FetchResult FetchUrl(std::string_view url, const Pump& pump, const FetchLimits& limits = {});

// Lets up to `count` fetches from one server be under way at once in this process, each on a
// thread of its own. WinINet otherwise queues all but a few connections to a server (two to an
// HTTP/1.1 server by its long-standing default); libcurl has no such limit. Never lowers a limit.
void AllowParallelFetches(int count);

// The connections to one server both programs let WinINet hold at once. A send given up at the
// deadline keeps its connection until the server lets go of it, and WinINet's limit counts it
// all that time, so a limit as low as WinINet's own would queue every later lookup to that server
// behind two such sends until its own deadline. This leaves room for the most lookups the CLI
// runs at once and many given-up sends beside them; a connection costs the process one socket.
inline constexpr int kConnectionsPerServer = 128;

// What both programs call as they start, before any fetch: AllowParallelFetches for
// kConnectionsPerServer. WinINet's limit is the process's, not a handle's.
inline void RaiseConnectionLimit() {
  AllowParallelFetches(kConnectionsPerServer);
}

// What becomes of a body as it is read. The reads land one after another in one buffer; now and
// then, and once when the body has ended, the sink is handed that buffer and may rewrite the
// bytes read since its last turn in place, shrinking the buffer but never growing it. The lookup
// decodes the page this way as it arrives, so the raw page and the decoded one are never held
// at the same time.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // buffer: what the sink kept at its last turn, then every byte read since. last: the body has
  // ended (or the read was stopped); no byte follows.
  virtual void Settle(Bytes& buffer, bool last) = 0;
};

// FetchUrl with a sink: the result's body is what the sink kept of it.
FetchResult FetchUrl(std::string_view url, const Pump& pump, BodySink& sink,
                     const FetchLimits& limits = {});

}  // namespace pelmora
