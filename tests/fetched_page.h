// A body already in memory read as the programs read a page: the fetch's own read loop serves it
// to the lookup's decoding sink, in the reads and the sink's turns of a real fetch. The player
// tests, the player-record fuzz harness and the lookup benchmark read pages with it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>

#include "lookup/player_detail.h"
#include "net/fetch_detail.h"

namespace pelmora {

// Serves the bytes of a fetched body as the platform's reader would, then says whether the body
// ended where its answer said.
class BodyInMemory final : public BodyReader {
 public:
  BodyInMemory(const FetchResult& fetched, Bytes& buffer) : fetched_(fetched), buffer_(buffer) {}

  std::size_t Read(std::size_t at, std::size_t most, FetchClock::time_point) override {
    const std::size_t count = std::min(most, fetched_.body.size() - served_);
    if (count == 0) return 0;
    buffer_.resize(at + count);
    std::memcpy(buffer_.data() + at, fetched_.body.data() + served_, count);
    served_ += count;
    return count;
  }
  bool Complete() const override { return !fetched_.incomplete; }

 private:
  const FetchResult& fetched_;
  Bytes& buffer_;
  std::size_t served_ = 0;
};

// The record the lookup reads from a body fetched whole (fetched.incomplete: it ended early).
inline PlayerRecord ReadPlayerRecord(const FetchResult& fetched, int powerOnly) {
  FetchLimits limits;
  limits.maxBody = std::numeric_limits<std::size_t>::max();
  limits.maxReadTime = std::chrono::hours(24);
  return ReadFetchedPage(powerOnly, [&](BodySink& sink) {
    return FetchOpened({}, sink, limits, {}, [&](FetchClock::time_point, Bytes& buffer) {
      return std::unique_ptr<BodyReader>(std::make_unique<BodyInMemory>(fetched, buffer));
    });
  });
}

}  // namespace pelmora
