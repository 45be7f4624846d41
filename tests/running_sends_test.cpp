// The end of a program whose fetches sent on threads of their own: once such a thread has been
// started, the program ends through TerminateProcess, whatever the count of running sends says.
#include "net/running_sends.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "local_service.h"
#include "net/fetch.h"

namespace pelmora {
namespace {

// Each case runs in a process of its own (a death test), so that no other test's send threads
// count. Only the WinINet fetch sends on threads of its own.
TEST(RunningSendsDeathTest, AProgramEndsAtOnceOnceASendThreadHasStarted) {
#ifndef _WIN32
  GTEST_SKIP() << "the libcurl fetch sends on the calling thread";
#else
  // No send thread yet: the end of main goes on as usual.
  EXPECT_EXIT(
      {
        EndNowIfSendThreadsStarted(3);
        std::exit(4);
      },
      testing::ExitedWithCode(4), "");

  // A send that is over, its thread counted out: the thread may still be leaving the C runtime
  // and the system, holding their locks, so the end does not run the DLLs' detach code.
  EXPECT_EXIT(
      {
        FetchUrl(std::string("http://") + kRefusingHost + "/x", [] { return true; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (SendThreadsRunning() > 0 && std::chrono::steady_clock::now() < end) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (SendThreadsRunning() > 0) std::exit(5);
        EndNowIfSendThreadsStarted(3);
        std::exit(4);
      },
      testing::ExitedWithCode(3), "");
#endif
}

}  // namespace
}  // namespace pelmora
