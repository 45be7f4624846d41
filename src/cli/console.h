// The console edge of pelmora-cli: UTF-8 arguments in, UTF-8 bytes out to a file or a pipe on
// every platform; a Windows console is written in UTF-16, so it shows the characters themselves.
// On POSIX, in a locale whose codeset is not UTF-8 (zh_CN.GBK, zh_TW.BIG5), arguments are read in
// that codeset and text goes out in it, as every program of that terminal does; JSON and SVG stay
// UTF-8, as their formats say. Ctrl+C ends the program between two writes, never inside one.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_streams.h"

namespace pelmora {

// The program's arguments after its name, as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The codeset text goes out in where it is not UTF-8: the locale's on POSIX, empty in a UTF-8 or
// the C locale and on Windows.
std::string TextCodeset();

// UTF-8 text in that codeset, '?' for each character it lacks.
std::string InTextCodeset(const std::string& codeset, std::string_view utf8);

// Writes the UTF-8 text: as the bytes themselves (no newline translation), or to a Windows
// console as its characters.
void WriteStdout(std::string_view bytes);
void WriteStderr(std::string_view bytes);

// All of standard input as UTF-8: the bytes themselves from a file or a pipe; from a Windows
// console its characters, up to a Ctrl+Z.
std::string ReadStdin();

// The process's standard streams. Each write holds the lock while it runs.
class ConsoleStreams final : public CliStreams {
 public:
  std::string ReadInput() override { return ReadStdin(); }
  void KeepOutputUtf8() override { outputUtf8_ = true; }
  void WriteOut(std::string_view utf8) override {
    if (outputUtf8_ || codeset_.empty()) return Write(WriteStdout, utf8);
    Write(WriteStdout, InTextCodeset(codeset_, utf8));
  }
  void WriteOutAfter(const std::function<void()>& first, std::string_view utf8) override {
    const std::lock_guard lock(writing_);
    first();
    WriteStdout(outputUtf8_ || codeset_.empty() ? std::string(utf8)
                                                : InTextCodeset(codeset_, utf8));
  }
  void WriteErr(std::string_view utf8) override {
    if (codeset_.empty()) return Write(WriteStderr, utf8);
    Write(WriteStderr, InTextCodeset(codeset_, utf8));
  }

  bool WritesTo(const std::string& path) const override;

  std::timed_mutex& Writing() { return writing_; }

 private:
  void Write(void (*write)(std::string_view), std::string_view bytes) {
    const std::lock_guard lock(writing_);
    write(bytes);
  }

  const std::string codeset_ = TextCodeset();
  bool outputUtf8_ = false;
  std::timed_mutex writing_;
};

// While it lives, Ctrl+C (SIGINT or SIGTERM; on Windows CTRL_C_EVENT, CTRL_BREAK_EVENT or the
// console window's CTRL_CLOSE_EVENT) waits for the write under way to finish, keeps any other
// from starting and ends the process as the signal would have (killed by it; on Windows, status
// STATUS_CONTROL_C_EXIT). A write that cannot finish, to output nobody reads, is waited for a
// second at most. Made before the program starts any thread, so that every thread leaves the
// signals to it.
class InterruptGuard {
 public:
  explicit InterruptGuard(std::timed_mutex& writing);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

// Implementation details only, past this point.

// How long an interrupt waits for the write under way.
inline constexpr std::chrono::seconds kInterruptWriteGrace{1};

// The bytes of a file or a pipe up to its end. A short read is the end: a terminal's Ctrl+D ends
// one read, and reading on would wait for more.
inline std::string ReadToEnd(std::FILE* stream) {
  std::string bytes;
  char piece[65536];
  std::size_t count = sizeof piece;
  while (count == sizeof piece) {
    count = std::fread(piece, 1, sizeof piece, stream);
    bytes.append(piece, count);
  }
  return bytes;
}

}  // namespace pelmora
