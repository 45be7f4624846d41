#include "net/running_sends.h"

#include <atomic>
#include <cstdio>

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
    : counted_(other.counted_) {
  other.counted_ = false;
}

void EndNowIfSendThreadsStarted(int exitCode) {
  if (!sendThreadStarted) return;
  std::fflush(nullptr);
  EndProcessNow(exitCode);
}

}  // namespace pelmora
