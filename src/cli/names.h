// The NAMEs pelmora-cli looks up: its arguments, and the lines of standard input for a "-".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_streams.h"
#include "cli/options.h"
#include "text/text.h"

namespace pelmora {

// Every NAME in GBK, standard input's in the place of the "-"; or the usage error that refuses
// the first bad one: empty, with a control character, not text in its encoding, or with a
// character GBK cannot hold. Nothing is looked up or written before all of them are read and
// checked. Standard input is read in UTF-8, GBK, UTF-16 or UTF-32 (names.cpp says how it tells
// them apart); a '?' in one of its names brings a warning on standard error, since that is what
// Windows PowerShell 5.1 pipes in place of Chinese characters unless told otherwise.
std::optional<std::string> ReadNames(const CliOptions& options, CliStreams& streams,
                                     std::vector<Text>& names);

}  // namespace pelmora
