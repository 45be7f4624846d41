// pelmora-cli's power history: the recording of found lookups (--record) and the showing of
// names' rows (--history) as text, JSON Lines, a team's table or an SVG chart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_streams.h"
#include "cli/history_place.h"
#include "cli/options.h"
#include "text/text.h"

namespace pelmora {

// --history: the rows of each name (GBK) as text (or JSON Lines) on stdout, and the chart in the
// SVG file when one is named ("-": on stdout, in place of the text). Exit status 0 when every
// name has a row, 1 when one has none or the history or the chart cannot be read or written
// (stderr says which).
int ShowHistory(int serverIndex, std::vector<std::string> names, const CliOptions& options,
                const std::string& path, CliStreams& streams);

}  // namespace pelmora
