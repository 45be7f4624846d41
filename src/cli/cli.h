// pelmora-cli: lookups from the command line, printing the reports the window shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// What pelmora-cli reads besides its arguments, and where it writes. Every write is a whole
// piece (one report, or one message); a piece is written before the next begins.
class CliStreams {
 public:
  virtual ~CliStreams() = default;
  // All of standard input, read once, for a NAME of "-".
  virtual std::string ReadInput() = 0;
  virtual void WriteOut(std::string_view utf8) = 0;
  virtual void WriteErr(std::string_view utf8) = 0;
};

// The streams kept in memory.
struct MemoryStreams final : CliStreams {
  std::string in;
  std::string out;  // UTF-8, lines ending in "\n"
  std::string err;  // UTF-8
  int outWrites = 0;

  std::string ReadInput() override { return in; }
  void WriteOut(std::string_view utf8) override {
    out += utf8;
    ++outWrites;
  }
  void WriteErr(std::string_view utf8) override { err += utf8; }
};

// Exit status: 0 every profile was found; 1 a lookup failed; 2 a usage or input error.
// The arguments (without the program name) are UTF-8.
int RunCli(const std::vector<std::string>& args, CliStreams& streams);

}  // namespace pelmora
