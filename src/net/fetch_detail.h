// What the fetch's shared read loop and its platform sides say to each other: the request bytes
// both platforms send, opening a request and reading its body one piece at a time, and a hook
// told the size of every read, so tests can check how the body arrives. The WinINet side's own
// hooks, on its send and the closing of its handles, are in fetch_wininet_steps.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "net/fetch.h"

namespace pelmora {

// Told the number of bytes each read delivered, after the read; a final 0 ends the body.
using ReadObserver = std::function<void(std::size_t count)>;

// FetchUrl, telling observeRead (when set) the size of every read.
FetchResult FetchUrlObserved(std::string_view url, const Pump& pump, const FetchLimits& limits,
                             const ReadObserver& observeRead);

// The header lines both platforms send after the request line, the host and the user agent.
inline constexpr char kFetchUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr char kFetchAccept[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
inline constexpr char kFetchAcceptLanguage[] = "Accept-Language: zh-cn";
inline constexpr std::size_t kFetchReadSize = 512;

using FetchClock = std::chrono::steady_clock;

// A sent request whose body is being read, supplied by the platform. Its handles close when it
// goes.
class BodyReader {
 public:
  virtual ~BodyReader() = default;

  // Makes the next bytes of the body, at most `most` of them, the bytes of the buffer from `at`
  // on and returns their count: 0 at the end of the body, after a failure, or when the deadline
  // has passed. Bytes the platform received ahead of the reads wait in the buffer after them.
  virtual std::size_t Read(std::size_t at, std::size_t most, FetchClock::time_point deadline) = 0;

  // After a read of 0: whether the body ended where the answer says it ends (its Content-Length,
  // its last chunk, or the close of an answer that names no length).
  virtual bool Complete() const = 0;
};

// Opens a request for url and sends it, waiting at most the limits' time-out for each step and
// never past the deadline, redirects and the answer's headers included; the body will be read
// into buffer, which outlives the reader. Null when nothing could be opened at all.
std::unique_ptr<BodyReader> OpenRequest(std::string_view url, const FetchLimits& limits,
                                        FetchClock::time_point deadline, Bytes& buffer);

// Opens the one request of a fetch, given the fetch's deadline and the buffer its body is read
// into: OpenRequest, or a platform's variant of it that a test watches.
using RequestOpener =
    std::function<std::unique_ptr<BodyReader>(FetchClock::time_point deadline, Bytes& buffer)>;

// The read loop every fetch runs, on the request `open` opens; observeRead as FetchUrlObserved's.
FetchResult FetchOpened(const Pump& pump, BodySink& sink, const FetchLimits& limits,
                        const ReadObserver& observeRead, const RequestOpener& open);

// A sink that keeps the body as it was read.
class KeepWholeBody final : public BodySink {
 public:
  void Settle(Bytes&, bool) override {}
};

}  // namespace pelmora
