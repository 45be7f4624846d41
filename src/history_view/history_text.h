// pelmora-cli --history as text: a name's rows as a table in local time, the change of the
// power from row to row, and a sparkline with the first, last, lowest and highest power.
#pragma once

#include <string_view>

#include "history_view/output_pieces.h"
#include "history_view/row_stream.h"

namespace pelmora {

// A heading, a line a row and the sparkline line, each ending in "\n", written in pieces as the
// rows come; the columns are as wide as the scan's figures say. The rows are not empty.
void WriteHistoryText(std::string_view name, std::string_view serverName, RowStream& rows,
                      const OutputSink& write);

}  // namespace pelmora
