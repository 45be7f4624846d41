#include "history_view/history_json.h"

#include "encoding/json_line.h"
#include "history/history_columns.h"

namespace pelmora {

void AppendHistoryJsonLine(std::string& out, const HistoryRow& row, const ServerLabels& server) {
  JsonLine line(out);
  line.Add(ColumnInfo(HistoryColumn::kTime).jsonKey, UtcTimeText(row.time))
      .Add("server", server.value)
      .Add(ColumnInfo(HistoryColumn::kServer).jsonKey, server.displayName)
      .Add("serverIndex", server.index)
      .Add(ColumnInfo(HistoryColumn::kName).jsonKey, row.name)
      .Add(ColumnInfo(HistoryColumn::kPower).jsonKey, row.power);
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (column.number != nullptr) line.AddOptional(column.jsonKey, row.*column.number);
  }
  line.Finish();
}

}  // namespace pelmora
