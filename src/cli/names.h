// The NAMEs pelmora-cli looks up: its arguments, and the lines of standard input for a "-".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_streams.h"
#include "cli/options.h"
#include "encoding/system_codepage.h"
#include "text/text.h"

namespace pelmora {

// Every NAME in GBK without the white space around it, standard input's in the place of the "-";
// or the usage error that refuses the first bad one: empty or only white space, with a control
// character, not text in its encoding, or with a character GBK cannot hold. Nothing is looked up
// or written before all of them are read and checked. Standard input is read in UTF-16 or UTF-32
// behind their byte order marks, or else line by line in UTF-8 or the streams' code page
// (names.cpp says how it tells them apart); a '?' in one of its names brings a warning on standard
// error, since that is what Windows PowerShell 5.1 pipes in place of Chinese characters unless told
// otherwise.
std::optional<std::string> ReadNames(const CliOptions& options, CliStreams& streams,
                                     std::vector<Text>& names);

// Implementation details only, past this point.

// A NAME as it was given, in UTF-8: an argument, or a line of standard input.
struct GivenName {
  std::string utf8;   // for a line whose bytes are no text (problem), the bytes themselves
  int inputLine = 0;  // counted from 1; 0 for an argument
  // Why the line's bytes are no text in the input's encoding, or null: a message of the name,
  // "{named} ..." (Translatable, for CheckName to translate).
  const char* problem = nullptr;
  // The code page a line that is not UTF-8 was read in, as a message names it ("" for none).
  const char* codePage = "";
};

// Appends the names of standard input's bytes, one a line, in whichever encoding they are
// written, a line that is not UTF-8 in the code page given (the system's); the error for input
// that ends inside a character.
std::optional<std::string> AddInputNames(std::string_view input, CodePage codePage,
                                         std::vector<GivenName>& names);

// The name in GBK, or the usage error that refuses it.
std::optional<std::string> CheckName(const GivenName& given, Text& name);

}  // namespace pelmora
