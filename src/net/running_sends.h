// The sends that still run on threads of their own. A WinINet fetch that gives up on its send at
// the deadline returns while the send's thread waits on inside WinINet until the send ends by
// itself (see fetch_wininet.cpp). This count is the one piece of state the fetch keeps for the
// whole process: the program's end has to know whether such a thread is left.
#pragma once

namespace pelmora {

// How many send threads are running now.
int SendThreadsRunning();

// One send thread's place in the count, from before the thread starts until it has closed
// everything it held: made by the fetch, moved into the thread, given up when the thread ends.
// None is ever made on Linux, whose fetch sends on the calling thread.
class SendThreadRegistration {
 public:
  SendThreadRegistration();
  ~SendThreadRegistration();
  SendThreadRegistration(SendThreadRegistration&& other) noexcept;
  SendThreadRegistration& operator=(SendThreadRegistration&& other) noexcept;
  SendThreadRegistration(const SendThreadRegistration&) = delete;
  SendThreadRegistration& operator=(const SendThreadRegistration&) = delete;

 private:
  bool counted_ = true;
};

// For the end of main and WinMain: where a send thread has ever been started, flushes the C
// streams and ends the process at once with exitCode, running no more code of the program or of
// the DLLs; returns where none has. Returning from main would end a thread still inside WinINet
// where it stands, and then run the DLLs' detach code, which can wait forever for a lock that
// thread held. The count alone cannot say that no thread is left: it drops when the send's work
// is done, before its thread has left the C runtime and the system, still holding their locks.
void EndNowIfSendThreadsStarted(int exitCode);

// Implementation details only, past this point.

// Ends the process at once with exitCode, with the platform's call for it
// (running_sends_posix.cpp, running_sends_win32.cpp).
[[noreturn]] void EndProcessNow(int exitCode);

}  // namespace pelmora
