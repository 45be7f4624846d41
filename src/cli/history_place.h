// Where pelmora-cli's history is, for --record, --history and --table.
#pragma once

#include <optional>
#include <string>

#include "cli/cli_streams.h"
#include "cli/options.h"

namespace pelmora {

// The history file the options name, checked before anything runs: standard output, standard
// error and the chart must not be it. The usage error (exit 2) when one is; the path otherwise,
// or nothing with the reason on stderr when there is no place for the history.
struct HistoryPlace {
  std::optional<std::string> path;
  std::optional<std::string> usageError;
};
HistoryPlace FindHistoryPlace(const CliOptions& options, CliStreams& streams);

// Which setting chose the history file, as a message says it: the command line, the variable
// (written as the platform's shells write it), or the platform's own place.
const char* HistoryChosenBy(const CliOptions& options);

}  // namespace pelmora
