// A name's rows as the history's outputs take them: one at a time, in time order, with what the
// scan of the file learned of them beforehand, so an output of any number of rows holds one.
#pragma once

#include "history/history_row.h"
#include "history/history_scan.h"

namespace pelmora {

class RowStream {
 public:
  virtual ~RowStream() = default;
  // The next row, or null at the end (also when the file could not be read again; the owner of
  // the stream says why).
  virtual const HistoryRow* Next() = 0;
  // What the scan learned: how many rows, their lowest and highest power, widths.
  virtual const NameRows& Figures() const = 0;
};

}  // namespace pelmora
