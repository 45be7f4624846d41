// The console edge on POSIX systems: arguments and streams are UTF-8 bytes as they are, or text in
// the locale's codeset where that is not UTF-8, and SIGINT and SIGTERM are taken by a thread of
// their own, which waits for the write under way.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "cli/console.h"
#include "encoding/locale_codeset.h"

namespace pelmora {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::string codeset = TextCodeset();
  if (codeset.empty()) return args;
  // A terminal in GBK or Big5 types its names in it. An argument that is no text of the codeset
  // stays as it is, for the name check to refuse as not UTF-8.
  for (std::string& arg : args) arg = CodesetToUtf8(codeset, arg);
  return args;
}

std::string TextCodeset() {
  std::string codeset = EnvironmentCodeset();
  return CodesetNeedsConversion(codeset) ? codeset : std::string();
}

std::string InTextCodeset(const std::string& codeset, std::string_view utf8) {
  return Utf8ToCodeset(codeset, utf8);
}

void WriteStdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void WriteStderr(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

std::string ReadStdin() {
  return ReadToEnd(stdin);
}

// The signals are blocked in every thread and taken by one thread of the guard's own, which
// sigwait wakes: it can lock and wait as a signal handler may not.
struct InterruptGuard::Watch {
  sigset_t signals{};
  sigset_t previous{};
  int wake = 0;  // a signal of the set, sent to the thread to end it
  std::atomic<bool> finished{false};
  std::thread thread;
};

InterruptGuard::InterruptGuard(std::timed_mutex& writing) : watch_(std::make_unique<Watch>()) {
  Watch& watch = *watch_;
  sigemptyset(&watch.signals);
  for (const int signal : {SIGINT, SIGTERM}) {
    // A signal the program was started ignoring (a background job's SIGINT) stays ignored: once
    // blocked it would wait for sigwait instead of being dropped.
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&watch.signals, signal);
    if (watch.wake == 0) watch.wake = signal;
  }
  if (watch.wake == 0) return;
  pthread_sigmask(SIG_BLOCK, &watch.signals, &watch.previous);
  watch.thread = std::thread([&watch, &writing] {
    int received = 0;
    if (sigwait(&watch.signals, &received) != 0 || watch.finished) return;
    static_cast<void>(writing.try_lock_for(kInterruptWriteGrace));
    // The lock stays held: the process ends here, killed by the signal it was sent.
    std::signal(received, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, received);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(received);
    std::_Exit(128 + received);
  });
}

InterruptGuard::~InterruptGuard() {
  Watch& watch = *watch_;
  if (!watch.thread.joinable()) return;
  watch.finished = true;
  pthread_kill(watch.thread.native_handle(), watch.wake);
  watch.thread.join();
  pthread_sigmask(SIG_SETMASK, &watch.previous, nullptr);
}

}  // namespace pelmora
