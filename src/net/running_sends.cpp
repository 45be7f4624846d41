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

}  // namespace

int RunningSends() {
  return runningSends.load();
}

RunningSend::RunningSend() {
  ++runningSends;
}

RunningSend::~RunningSend() {
  if (counted_) --runningSends;
}

RunningSend::RunningSend(RunningSend&& other) noexcept : counted_(other.counted_) {
  other.counted_ = false;
}

void EndNowIfSendsRun(int exitCode) {
  if (RunningSends() == 0) return;
  std::fflush(nullptr);
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
#endif
  std::_Exit(exitCode);
}

}  // namespace pelmora
