// The history file: where it is, the appending of rows to it, reading it, and telling whether an
// output would land on it. Rows are only ever appended, each batch in one write of whole lines, to
// a file opened for appending and under an exclusive lock, so rows from several threads and
// processes never interleave or vanish; an append that cannot be written whole is cut back, so
// the file stays whole lines. Paths are UTF-8 on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_line.h"
#include "history/history_result.h"
#include "history/standard_stream.h"

namespace pelmora {

// Where the history is kept: the file named on the command line, else PELMORA_HISTORY_FILE,
// else the platform's place for a program's state (Linux: $XDG_STATE_HOME/pelmora/history.csv,
// ~/.local/state/... when the variable is unset or empty; Windows: the local application data
// folder's Pelmora\history.csv).
HistoryResult<std::string> HistoryPath(const std::optional<std::string>& commandLine);

// Appends the lines (whole CSV lines, each ending in a line break), making missing folders. A
// new or empty file first gets the byte order mark and the header; a file whose last line has no
// line end gets one first, so the new rows start on a line of their own. A file whose first line
// is not a history header is left as it is: the rows are not ours to mix into another file.
HistoryResult<> AppendHistoryLines(const std::string& path, std::string_view lines);

// Appends the rows in the file's own format: a file a spreadsheet saved again keeps its columns'
// order, its other columns (left empty), its line ends and its encoding (UTF-8 with or without a
// byte order mark, or GBK); a file whose lines are neither UTF-8 nor GBK is left as it is, with
// the reason. A new or empty file gets our own format.
HistoryResult<> AppendHistoryRows(const std::string& path, const std::vector<HistoryRow>& rows);

// The lines to append, made for the file's format once it is known, under the lock.
using HistoryLinesOf = std::function<std::string(const HistoryFormat&)>;
HistoryResult<> AppendHistoryLines(const std::string& path, const HistoryLinesOf& linesOf);

// A history file opened for reading: in order from the start, or at any offset.
class HistoryInput {
 public:
  virtual ~HistoryInput() = default;
  // Up to `size` bytes into `buffer` from where the last read ended: how many, 0 at the end.
  // Nothing when the read failed.
  virtual std::optional<std::size_t> Read(char* buffer, std::size_t size) = 0;
  // Up to `size` bytes from `offset`, as Read; the next Read goes on after them.
  virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                                            std::size_t size) = 0;
};

// The file opened for reading; null when it does not exist (no rows yet).
HistoryResult<std::unique_ptr<HistoryInput>> OpenHistory(const std::string& path);

// Whether the stream writes to the file at `path` (the same file, whatever the path or link).
bool StreamIsFile(StandardStream stream, const std::string& path);
// Whether both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b);

// Implementation details only, past this point.

// What goes in front of the lines appended to a file of `size` bytes whose last byte is `last`:
// the byte order mark and header for an empty file, the file's line end after a last line
// without one (also after a lone CR in a CR LF file, which may be the first half of a cut one).
std::string HistoryAppendPrefix(std::size_t size, char last, std::string_view lineEnd);

// The problems both platforms word alike, in the user's language, naming the file.
std::string NotAHistoryToAppendTo(const std::string& path);
std::string FolderNotMade(const std::string& path, const std::string& reason);
std::string NotTakenBack(const std::string& path, const std::string& reason,
                         const std::string& whyNot);

// The platform's folder for a program's state, with the history's place in it; the reason when
// there is none.
HistoryResult<std::string> StateHistoryPath();

// Linux's rule for that place: `stateHome` ($XDG_STATE_HOME) when it is an absolute path, else
// `home`/.local/state (a relative HOME names no place either).
std::optional<std::string> XdgStateHistoryPath(const char* stateHome, const char* home);

}  // namespace pelmora
