// pelmora-cli --history --json: one JSON object a row, with the keys the lookup's JSON gives the
// same things.
#pragma once

#include <string>
#include <string_view>

#include "history/history_row.h"
#include "history/utc_time.h"
#include "history_view/output_pieces.h"
#include "history_view/row_stream.h"

namespace pelmora {

// A server as every JSON output names it: its value (电信一), its display name (艾欧尼亚), UTF-8,
// and its index 1..24.
struct ServerLabels {
  std::string value;
  std::string displayName;
  int index = 0;
};

// Writes the rows of one server, a line each: time (as in the file), server, serverName,
// serverIndex, name, power, likes, baseScore, winRateBonus, winsBonus, soloRank, duoRank; null for
// what a power-only lookup did not read. What the rows of a name share (server to name) is
// written once for the name, not again for each of its million rows.
class HistoryJsonWriter {
 public:
  explicit HistoryJsonWriter(ServerLabels server) : server_(std::move(server)) {}
  // Appends the row's line to `out`.
  void Append(std::string& out, const HistoryRow& row);

 private:
  ServerLabels server_;
  std::string name_;    // the name `shared_` was written for
  std::string shared_;  // server to name, as JSON members
  UtcTimeWriter times_;
};

// Writes a name's rows, a line each, in pieces.
void WriteHistoryJson(const ServerLabels& server, RowStream& rows, const OutputSink& write);

}  // namespace pelmora
