// The history file: where it is, and the appending of rows to it. Rows are only ever appended,
// each batch in one write of whole lines, to a file opened for appending and under an exclusive
// lock, so rows from several threads and processes never interleave or vanish; the file is never
// rewritten. Paths are UTF-8 on every platform.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// Where the history is kept: the file named on the command line, else PELMORA_HISTORY_FILE,
// else the platform's place for a program's state (Linux: $XDG_STATE_HOME/pelmora/history.csv,
// ~/.local/state/... when the variable is unset or empty; Windows: the local application data
// folder's Pelmora\history.csv). Nothing, with the reason in `problem`, when none can be found.
std::optional<std::string> HistoryPath(const std::optional<std::string>& commandLine,
                                       std::string& problem);

// Appends the lines (whole CSV lines, each ending in a line break), making missing folders. A
// new or empty file first gets the byte order mark and the header; a file whose last line was cut
// gets a line break first, so the new rows start on a line of their own. The reason, naming the
// file, when they could not be written; nothing when they were.
std::optional<std::string> AppendHistoryLines(const std::string& path, std::string_view lines);

// A history file opened for reading.
class HistoryInput {
 public:
  virtual ~HistoryInput() = default;
  // Up to `size` bytes into `buffer`: how many, 0 at the end. Nothing when the read failed.
  virtual std::optional<std::size_t> Read(char* buffer, std::size_t size) = 0;
};

// The file opened for reading; null with `problem` empty when it does not exist (no rows yet),
// null with the reason (naming the file) when it exists and cannot be opened.
std::unique_ptr<HistoryInput> OpenHistory(const std::string& path, std::string& problem);

// Implementation details only, past this point.

// The offset of the first occurrence of `needle` (not empty) in `block` at or after `from`, or
// npos: the C library's memmem where there is one, which outruns a portable search.
std::size_t FindBytes(std::string_view block, std::string_view needle, std::size_t from);

// What goes in front of the lines appended to a file of `size` bytes whose last byte is `last`:
// the byte order mark and header for an empty file, a line break after a cut last line.
std::string HistoryAppendPrefix(std::size_t size, char last);

// The platform's path from the variables, with the platform's folder separator: `stateHome`
// ($XDG_STATE_HOME) when not empty, else `home`/.local/state.
std::optional<std::string> StateHistoryPath(const char* stateHome, const char* home);

}  // namespace pelmora
