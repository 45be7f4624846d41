#include "net/running_sends.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace pelmora {
namespace {

std::atomic<int> sendThreadsRunning{0};
// Never cleared: once a send thread has started, some thread may still be on its way out.
std::atomic<bool> sendThreadStarted{false};

}  // namespace

int SendThreadsRunning() {
  return sendThreadsRunning.load();
}

SendThreadRegistration::SendThreadRegistration() {
  sendThreadStarted = true;
  ++sendThreadsRunning;
}

SendThreadRegistration::~SendThreadRegistration() {
  if (counted_) --sendThreadsRunning;
}

SendThreadRegistration::SendThreadRegistration(SendThreadRegistration&& other) noexcept
    : counted_(std::exchange(other.counted_, false)) {}

SendThreadRegistration& SendThreadRegistration::operator=(SendThreadRegistration&& other) noexcept {
  if (this != &other) {
    if (counted_) --sendThreadsRunning;
    counted_ = std::exchange(other.counted_, false);
  }
  return *this;
}

void EndNowIfSendThreadsStarted(int exitCode) {
  if (!sendThreadStarted) return;
  std::fflush(nullptr);
  EndProcessNow(exitCode);
}

}  // namespace pelmora
