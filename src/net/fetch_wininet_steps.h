// The steps of a WinINet fetch's send and of the closing of its request's handles, told to an
// observer as each happens, so tests can check that each handle closes once, children first, and
// never while the send may still use it. Only the WinINet fetch sends on a thread of its own; the
// libcurl fetch has no such steps.
#pragma once

#include <functional>
#include <memory>

#include "net/fetch.h"
#include "net/fetch_detail.h"

namespace pelmora {

// Each told on the thread that takes it. The send's thread may tell its steps after the fetch
// returned.
enum class FetchStep {
  kSendThreadStarts,  // on the send's thread, before it looks whether the fetch still waits
  kSendBegins,        // HttpSendRequestA is called
  kSendReturns,       // HttpSendRequestA has returned
  kRequestClosed,
  kConnectionClosed,
  kRootClosed,
};
using StepObserver = std::function<void(FetchStep step)>;

// OpenRequest, telling observeStep (when set) the steps of the send and of closing the handles.
std::unique_ptr<BodyReader> OpenRequest(std::string_view url, const FetchLimits& limits,
                                        FetchClock::time_point deadline, Bytes& buffer,
                                        const StepObserver& observeStep);

// FetchUrlObserved, telling observeStep (when set) the steps too.
inline FetchResult FetchUrlObserved(std::string_view url, const Pump& pump,
                                    const FetchLimits& limits, const ReadObserver& observeRead,
                                    const StepObserver& observeStep) {
  KeepWholeBody keep;
  return FetchOpened(pump, keep, limits, observeRead,
                     [&](FetchClock::time_point deadline, Bytes& buffer) {
                       return OpenRequest(url, limits, deadline, buffer, observeStep);
                     });
}

}  // namespace pelmora
