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
// the first bad one. Nothing is looked up before all of them are read and checked.
std::optional<std::string> ReadNames(const CliOptions& options, CliStreams& streams,
                                     std::vector<Text>& names);

}  // namespace pelmora
