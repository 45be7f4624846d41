// pelmora-cli --history as text: a name's rows as a table in local time, the change of the
// power from row to row, and a sparkline with the first, last, lowest and highest power.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_row.h"

namespace pelmora {

// The columns a terminal gives the UTF-8 text: two for an East Asian wide or full-width
// character (Chinese, full-width forms), one for others.
int DisplayWidth(std::string_view utf8);

// A heading, a line a row, and the sparkline line; each line ends in "\n". rows is not empty.
std::string HistoryText(std::string_view name, std::string_view server,
                        const std::vector<HistoryRow>& rows);

}  // namespace pelmora
