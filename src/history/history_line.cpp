#include "history/history_line.h"

#include "encoding/escaping.h"
#include "history/history_columns.h"
#include "history/utc_time.h"

namespace pelmora {

std::string HistoryLine(const HistoryRow& row) {
  std::string line = UtcTimeText(row.time);
  line += ',';
  line += CsvField(row.serverName);
  line += ',';
  line += CsvField(FormulaGuarded(row.name));
  line += ',';
  line += std::to_string(row.power);
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (column.number == nullptr) continue;
    line += ',';
    if (const std::optional<int>& value = row.*column.number) line += std::to_string(*value);
  }
  line += "\r\n";
  return line;
}

}  // namespace pelmora
