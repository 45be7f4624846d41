// The asked names' rows of a history file as --history shows them: found by a scan of the file,
// limited to the last N where asked, and read again one at a time, in time order, for an output.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_file.h"
#include "history/history_reader.h"
#include "history_view/row_stream.h"

namespace pelmora {

struct PlacedHistory {
  std::unique_ptr<HistoryInput> input;  // null: the file does not exist
  HistoryScan scan;                     // a NameRows an asked name
  std::optional<HistoryRowReader> reader;
};

// Scans the file at `path` for the query's names, and keeps each one's last `last` rows where
// given (the figures then those rows' own). A file that does not exist holds no rows.
HistoryResult<PlacedHistory> PlaceHistory(const std::string& path, const HistoryQuery& query,
                                          std::optional<std::size_t> last);

// The rows at a name's places, read again one at a time.
class PlacedRows final : public RowStream {
 public:
  PlacedRows(PlacedHistory& history, std::size_t name)
      : reader_(*history.reader), rows_(history.scan.names[name]) {}
  const HistoryRow* Next() override;
  const NameRows& Figures() const override { return rows_; }
  // Why the rows stopped early (the file could not be read again), or nothing.
  const std::optional<std::string>& problem() const { return problem_; }

 private:
  HistoryRowReader& reader_;
  const NameRows& rows_;
  std::size_t next_ = 0;
  HistoryRow row_;
  std::optional<std::string> problem_;
};

// The SVG chart of the named rows (indices into the query's names), each read again.
HistoryResult<std::string> PlacedChartSvg(PlacedHistory& history, const HistoryQuery& query,
                                          const std::vector<std::size_t>& shown,
                                          std::string_view serverName);

}  // namespace pelmora
