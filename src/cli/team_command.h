// pelmora-cli --table: a team's lookups as one table ranked by power, with each player's change
// since the history's latest row of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_streams.h"
#include "cli/options.h"
#include "lookup/player.h"

namespace pelmora {

// The power of each name's latest row on the server in the history --record would use, read
// before the lookups (so that with --record it is the row before this lookup's); nothing for a
// name without one. A history that cannot be read gives no changes, and a warning on stderr.
std::vector<std::optional<std::int64_t>> PowersBefore(int serverIndex,
                                                      const std::vector<std::string>& names,
                                                      const CliOptions& options,
                                                      CliStreams& streams);

// The table of the found players, then a line for each name not found, with its reason.
std::string TeamTableText(int serverIndex, const std::vector<std::string>& names,
                          const std::vector<PlayerRecord>& records,
                          const std::vector<std::optional<std::int64_t>>& before);

}  // namespace pelmora
