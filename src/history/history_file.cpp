#include "history/history_file.h"

#include <cstdlib>

#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/utc_time.h"
#include "messages/messages.h"

namespace pelmora {

HistoryResult<std::string> HistoryPath(const std::optional<std::string>& commandLine) {
  if (commandLine) return *commandLine;
  const char* variable = std::getenv("PELMORA_HISTORY_FILE");
  if (variable != nullptr && *variable != '\0') return std::string(variable);
  return StateHistoryPath();
}

std::string HistoryAppendPrefix(std::size_t size, char last) {
  if (size == 0) return std::string(kHistoryByteOrderMark) + HistoryHeader() + "\r\n";
  return last == '\n' ? std::string() : std::string("\r\n");
}

bool StartsWithHistoryHeader(std::string_view head) {
  if (head.starts_with(kHistoryByteOrderMark)) head.remove_prefix(kHistoryByteOrderMark.size());
  const RecordSpan span = FindRecordEnd(head, 0, true);
  CsvSplitter fields;
  return fields.Split(head.substr(0, span.contentEnd)) &&
         ReadHistoryHeader(fields.fields()).has_value();
}

std::string NotAHistoryToAppendTo(const std::string& path) {
  return Fill(Translate("{file}: not a history file (its first line is not the history's "
                        "header), so nothing was added to it"),
              {{"file", path}});
}

std::string FolderNotMade(const std::string& path, const std::string& reason) {
  return Fill(Translate("{file}: cannot make its folder: {reason}"),
              {{"file", path}, {"reason", reason}});
}

std::string NotTakenBack(const std::string& path, const std::string& reason,
                         const std::string& whyNot) {
  return Fill(Translate("{file}: {reason}; the partial row could not be taken back: {why}"),
              {{"file", path}, {"reason", reason}, {"why", whyNot}});
}

std::optional<std::string> XdgStateHistoryPath(const char* stateHome, const char* home) {
  if (stateHome != nullptr && *stateHome != '\0') {
    return std::string(stateHome) + "/pelmora/history.csv";
  }
  if (home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/state/pelmora/history.csv";
  }
  return std::nullopt;
}

}  // namespace pelmora
