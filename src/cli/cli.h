// pelmora-cli: lookups from the command line, printing the reports the window shows, and the
// power history they may keep.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_streams.h"

namespace pelmora {

// Exit status: 0 every profile was found; 1 a lookup failed; 2 a usage or input error.
// The arguments (without the program name) are UTF-8.
int RunCli(const std::vector<std::string>& args, CliStreams& streams);

}  // namespace pelmora
