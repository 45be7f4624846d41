// What pelmora-cli reads besides its arguments, and where it writes: the process's standard
// streams, or memory in tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "encoding/system_codepage.h"

namespace pelmora {

// What each of pelmora-cli's messages on standard error begins with.
inline constexpr std::string_view kMessagePrefix = "pelmora-cli: ";

// A message as its line on standard error: `no rows` -> "pelmora-cli: no rows\n".
inline std::string MessageLine(std::string_view message) {
  std::string line(kMessagePrefix);
  line += message;
  line += '\n';
  return line;
}

// Every write is a whole piece (one report, or one message); a piece is written before the next
// begins.
class CliStreams {
 public:
  virtual ~CliStreams() = default;
  // All of standard input, read once, for a NAME of "-".
  virtual std::string ReadInput() = 0;
  // The code page of standard input's lines that are not UTF-8: the system's.
  virtual CodePage InputCodePage() const { return SystemCodePage(); }
  // Standard output is to hold JSON or SVG, which are UTF-8 whatever the terminal's codeset.
  virtual void KeepOutputUtf8() {}
  virtual void WriteOut(std::string_view utf8) = 0;
  // Does `first`, then writes to standard output, as one piece that an interrupt does not split:
  // a report and the history row recorded for it are both there, or neither.
  virtual void WriteOutAfter(const std::function<void()>& first, std::string_view utf8) {
    first();
    WriteOut(utf8);
  }
  virtual void WriteErr(std::string_view utf8) = 0;
  // Whether standard output or standard error writes to the file at `path`.
  virtual bool WritesTo(const std::string& path) const = 0;
};

}  // namespace pelmora
