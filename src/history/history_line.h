// A row as the history file writes it: one CSV line as RFC 4180 writes it, UTF-8, the time in
// UTC, the fields in the columns' order.
#pragma once

#include <string>

#include "history/history_row.h"

namespace pelmora {

// The row's line, ending in CR LF.
std::string HistoryLine(const HistoryRow& row);

}  // namespace pelmora
