/*
 * Writes history rows as JSON lines. HistoryJsonWriter caches the members that consecutive rows of
 * one name share, and WriteHistoryJson passes each row from the RowStream through it into
 * OutputPieces, which hands text on in pieces.
 */
#include "history_view/history_json.h"

#include "encoding/json_line.h"
#include "history/history_columns.h"

namespace pelmora {

void HistoryJsonWriter::Append(std::string& out, const HistoryRow& row) {
  // shared_ is rebuilt on the first row and whenever the name changes; later rows of the same name
  // reuse it.
  if (shared_.empty() || row.name != name_) {
    name_ = row.name;
    shared_.clear();
    JsonLine(shared_)
        .Add(kServerValueKey, server_.value)
        .Add(ColumnInfo(HistoryColumn::kServer).jsonKey, server_.displayName)
        .Add(kServerIndexKey, server_.index)
        .Add(ColumnInfo(HistoryColumn::kName).jsonKey, row.name);
    // Without its brace, shared_ is a bare member list that can be spliced between the time and
    // the power of each line.
    shared_.erase(0, 1);  // the opening brace
  }
  const auto time = times_.Chars(row.time);
  JsonLine line(out);
  line.Add(ColumnInfo(HistoryColumn::kTime).jsonKey, std::string_view(time.data(), time.size()))
      .Members(shared_)
      .Add(ColumnInfo(HistoryColumn::kPower).jsonKey, row.power);
  for (const HistoryColumnInfo& column : kHistoryColumns) {
    if (column.number != nullptr) line.AddOptional(column.jsonKey, row.*column.number);
  }
  line.Finish();
}

void WriteHistoryJson(const ServerLabels& server, RowStream& rows, const OutputSink& write) {
  OutputPieces pieces(write);
  HistoryJsonWriter json(server);
  for (const HistoryRow* row = rows.Next(); row != nullptr; row = rows.Next()) {
    json.Append(pieces.text(), *row);
    pieces.LineDone();
  }
  pieces.Finish();
}

}  // namespace pelmora
