#include "history/history_file.h"

#include "history/history_row.h"

namespace pelmora {

std::string HistoryAppendPrefix(std::size_t size, char last) {
  if (size == 0) return std::string(kHistoryByteOrderMark) + std::string(kHistoryHeader) + "\r\n";
  return last == '\n' ? std::string() : std::string("\r\n");
}

std::optional<std::string> StateHistoryPath(const char* stateHome, const char* home) {
  if (stateHome != nullptr && *stateHome != '\0') {
    return std::string(stateHome) + "/pelmora/history.csv";
  }
  if (home != nullptr && *home != '\0')
    return std::string(home) + "/.local/state/pelmora/history.csv";
  return std::nullopt;
}

}  // namespace pelmora
