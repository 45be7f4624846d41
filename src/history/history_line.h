// A row as the history file writes it: one CSV line as RFC 4180 writes it, the time in UTC. A file
// this program made has its own layout (our columns, UTF-8, CR LF); one a spreadsheet saved again
// keeps the layout the spreadsheet gave it, and the rows added to it follow that layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/history_columns.h"
#include "history/history_row.h"

namespace pelmora {

enum class HistoryEncoding { kUtf8, kGbk };

// How a history file writes its lines: where each column stands among the header's fields
// (columns we do not know, and a spreadsheet's empty header cells, left empty), its encoding and
// its line end.
struct HistoryFormat {
  HistoryLayout layout;
  HistoryEncoding encoding = HistoryEncoding::kUtf8;
  std::string lineEnd = "\r\n";
};

// The row's line in the format, ending in its line end.
std::string HistoryLine(const HistoryRow& row, const HistoryFormat& format = {});

// The format of a history file judged from its first line (the header, without its byte order
// mark) and line end, and the whole lines of its first and last pieces: UTF-8 where the lines are
// UTF-8 (or ASCII), GBK where they are GBK but not UTF-8; nothing where they are neither, or
// where the header is not a history's.
std::optional<HistoryFormat> JudgeHistoryFormat(std::string_view header, std::string_view lineEnd,
                                                std::string_view head, std::string_view tail);

}  // namespace pelmora
