// Reading CSV as RFC 4180 writes it, and as spreadsheets write it back: fields bare or in double
// quotes (a quote inside doubled), records ended by CR LF, LF or a lone CR.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The fields of records one after another, quotes undone, without copying: the fields are views
// into the record, or, for a quoted field, into the splitter's own buffer; they stay valid until
// the next Split. Reused, it allocates nothing once it has seen the longest record.
class CsvSplitter {
 public:
  // False when a quote is out of place (text after a closing quote, a field left open):
  // `a,"b,""c"""` -> a | b,"c".
  [[nodiscard]] bool Split(std::string_view record);
  const std::vector<std::string_view>& fields() const { return fields_; }

 private:
  std::vector<std::string_view> fields_;
  std::string unquoted_;
};

struct RecordSpan {
  bool complete = false;       // false: the data ends before the record does
  std::size_t contentEnd = 0;  // before its line end
  std::size_t next = 0;        // after its line end
};

// The record that starts at `start`: up to the first line end outside quotes. A line end inside
// quotes that is followed by what starts a history row (its time) also ends it: a line cut inside
// a quoted field (a power loss, a killed writer) must not swallow the rows after it. `atEnd`: no
// data follows `data`, so a record that runs to its end is complete.
RecordSpan FindRecordEnd(std::string_view data, std::size_t start, bool atEnd);

// The fast case of FindRecordEnd, for data without a quote (the records this program writes),
// where a record is a line, or a piece of one up to a lone CR inside it. These find a line from
// any byte in it, so a search can jump from match to match.

// The start of the line that holds data[at]. `before` is where an earlier search stopped (at or
// before `at`) and `beforeStart` the start of its line: the search back stops there, so a walk
// through the data looks at each byte once.
std::size_t LineStart(std::string_view data, std::size_t at, std::size_t before,
                      std::size_t beforeStart);
// The line that starts at `start`, without its line end (LF or CR LF; the data's end ends the
// last line).
std::string_view LineFrom(std::string_view data, std::size_t start);
// The end of the record of `line` that starts at `start`: its next CR, else the line's end.
inline std::size_t RecordEndInLine(std::string_view line, std::size_t start) {
  return std::min(line.find('\r', start), line.size());
}

}  // namespace pelmora
