// What pelmora-cli prints for one lookup: the window's report as UTF-8 text, or one JSON line;
// and the list of servers.
#pragma once

#include <string>
#include <string_view>

#include "lookup/player.h"
#include "query/report.h"

namespace pelmora {

// The report of name (GBK) in UTF-8 with "\n" line ends, and a "\n" after its last line.
std::string ReportText(std::string_view name, const PlayerRecord& record, ReportLayout layout);

// One JSON object and "\n": the name, the server value and index, the outcome and the values.
std::string ReportJson(std::string_view name, int serverIndex, const PlayerRecord& record);

// --list-servers: the display names, one a line, in the server box's order; with --json one
// object a line with the index, display name and server value, keyed as the lookup's JSON.
std::string ServerList(bool json);

}  // namespace pelmora
