#include "net/running_sends.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace pelmora {
namespace {

std::atomic<int> runningSends{0};
// Never cleared: once a send thread has started, some thread may still be on its way out.
std::atomic<bool> sendThreadStarted{false};

}  // namespace

int RunningSends() {
  return runningSends.load();
}

RunningSend::RunningSend() {
  sendThreadStarted = true;
  ++runningSends;
}

RunningSend::~RunningSend() {
  if (counted_) --runningSends;
}

RunningSend::RunningSend(RunningSend&& other) noexcept : counted_(other.counted_) {
  other.counted_ = false;
}

void EndNowIfSendThreadsStarted(int exitCode) {
  if (!sendThreadStarted) return;
  std::fflush(nullptr);
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
#endif
  std::_Exit(exitCode);
}

}  // namespace pelmora
