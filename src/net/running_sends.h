// The sends that still run on threads of their own. A WinINet fetch that gives up on its send at
// the deadline returns while the send's thread waits on inside WinINet until the send ends by
// itself (see fetch_wininet.cpp). This count is the one piece of state the fetch keeps for the
// whole process: the program's end has to know whether such a thread is left.
#pragma once

namespace pelmora {

// How many send threads are running now.
int RunningSends();

// Counts one send thread from before it starts until it has closed everything it held: made by
// the fetch, moved into the thread, gone when the thread ends. Always 0 on Linux, whose fetch
// sends on the calling thread.
class RunningSend {
 public:
  RunningSend();
  ~RunningSend();
  RunningSend(RunningSend&& other) noexcept;
  RunningSend& operator=(RunningSend&&) = delete;
  RunningSend(const RunningSend&) = delete;
  RunningSend& operator=(const RunningSend&) = delete;

 private:
  bool counted_ = true;
};

// For the end of main and WinMain: where a send thread still runs, flushes the C streams and ends
// the process at once with exitCode, running no more code of the program or of the DLLs; returns
// where none runs. Returning from main would end such a thread where it stands, inside WinINet,
// and then run the DLLs' detach code, which can wait forever for a lock that thread held.
void EndNowIfSendsRun(int exitCode);

}  // namespace pelmora
