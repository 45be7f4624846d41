// pelmora-cli's streams kept in memory, for the tests that run it in-process.
#pragma once

#include <string>
#include <string_view>

#include "cli/cli_streams.h"

namespace pelmora {

struct MemoryStreams final : CliStreams {
  std::string in;
  std::string out;  // UTF-8, lines ending in "\n"
  std::string err;  // UTF-8
  int outWrites = 0;

  // The system's code page as a test sets it, whatever the machine's (a Wine prefix's is its
  // locale's).
  CodePage codePage = CodePage::kGbk;

  std::string ReadInput() override { return in; }
  CodePage InputCodePage() const override { return codePage; }
  void WriteOut(std::string_view utf8) override {
    out += utf8;
    ++outWrites;
  }
  void WriteErr(std::string_view utf8) override { err += utf8; }
  // Memory is no file; a test that needs one names it.
  bool WritesTo(const std::string& path) const override { return path == outputFile; }
  std::string outputFile;
};

}  // namespace pelmora
