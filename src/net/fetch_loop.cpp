// The read loop of FetchUrl, the same on every platform: the pump before each read, reads of at
// most 512 bytes, and the limits of 8 MiB of body and 120 seconds for the whole fetch, after
// which the loop keeps what it has read and says the body is incomplete.
#include <algorithm>

#include "net/fetch.h"
#include "net/fetch_detail.h"

namespace pelmora {
namespace {

// How much is read between two turns of the sink: little beside a page of megabytes, so a sink
// that shrinks what it is given keeps the buffer near the size of its result, and enough that
// each turn has work worth the call.
constexpr std::size_t kSettleEvery = 64 * 1024;

}  // namespace

FetchResult FetchOpened(const Pump& pump, BodySink& sink, const FetchLimits& limits,
                        const ReadObserver& observeRead, const RequestOpener& open) {
  FetchResult result;
  result.incomplete = true;  // until the body is seen to end where the answer says
  Bytes& buffer = result.body;
  const auto deadline = FetchClock::now() + limits.maxReadTime;
  const std::unique_ptr<BodyReader> reader = open(deadline, buffer);
  if (!reader) return result;

  std::size_t read = 0;     // body bytes read, all told
  std::size_t at = 0;       // where the next read lands
  std::size_t settled = 0;  // the buffer's length after the sink's last turn
  while (read < limits.maxBody && FetchClock::now() < deadline) {
    if (pump && !pump()) break;
    const std::size_t count =
        reader->Read(at, std::min(kFetchReadSize, limits.maxBody - read), deadline);
    if (observeRead) observeRead(count);
    if (count == 0) {
      result.incomplete = !reader->Complete();
      break;
    }
    read += count;
    at += count;
    // The sink's turn comes when nothing waits behind the reads, so it may move what it keeps.
    if (buffer.size() == at && at - settled >= kSettleEvery) {
      sink.Settle(buffer, false);
      at = settled = buffer.size();
    }
  }
  buffer.resize(at);  // bytes received beyond the last read are no part of the body
  sink.Settle(buffer, true);
  return result;
}

FetchResult FetchUrlObserved(std::string_view url, const Pump& pump, const FetchLimits& limits,
                             const ReadObserver& observeRead) {
  KeepWholeBody keep;
  return FetchOpened(pump, keep, limits, observeRead,
                     [&](FetchClock::time_point deadline, Bytes& buffer) {
                       return OpenRequest(url, limits, deadline, buffer);
                     });
}

FetchResult FetchUrl(std::string_view url, const Pump& pump, const FetchLimits& limits) {
  return FetchUrlObserved(url, pump, limits, {});
}

FetchResult FetchUrl(std::string_view url, const Pump& pump, BodySink& sink,
                     const FetchLimits& limits) {
  return FetchOpened(pump, sink, limits, {}, [&](FetchClock::time_point deadline, Bytes& buffer) {
    return OpenRequest(url, limits, deadline, buffer);
  });
}

}  // namespace pelmora
