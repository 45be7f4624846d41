/*
 * Finds the history file for a run and checks it against the run's outputs. FindHistoryPlace takes
 * the path HistoryPath gives and, when there is none, says why on stderr. It sets a usage error
 * when standard output, standard error or the --svg chart would land on that file. HistoryChosenBy
 * names, for messages, which setting chose the file.
 */
#include "cli/history_place.h"

#include <cstdlib>
#include <filesystem>

#include "history/history_file.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// Whether two paths name one file: the same file on disk, or the same place when neither exists.
bool SamePlace(const std::string& a, const std::string& b) {
  // If either path fails to resolve, the two count as different places.
  if (SameFile(a, b)) return true;
  std::error_code error;
  const auto canonicalA =
      std::filesystem::weakly_canonical(std::u8string(a.begin(), a.end()), error);
  const auto canonicalB =
      std::filesystem::weakly_canonical(std::u8string(b.begin(), b.end()), error);
  return !error && canonicalA == canonicalB;
}

}  // namespace

HistoryPlace FindHistoryPlace(const CliOptions& options, CliStreams& streams) {
  HistoryPlace place;
  const auto path = HistoryPath(options.historyFile);
  // With no path, place comes back with neither field set.
  if (!path) {
    streams.WriteErr(MessageLine(
        Fill(Translate("{problem} (give --history-file FILE)"), {{"problem", path.problem()}})));
    return place;
  }
  // Only one usage error is kept, and the streams' error wins over the chart's. The path is set
  // either way.
  if (streams.WritesTo(*path)) {
    place.usageError = Fill(Translate("standard output or standard error is the history file "
                                      "{file}; write them elsewhere"),
                            {{"file", *path}});
  } else if (options.svgFile && *options.svgFile != kToOutput &&
             SamePlace(*options.svgFile, *path)) {
    place.usageError = Fill(Translate("--svg names the history file {file}; name another file"),
                            {{"file", *path}});
  }
  place.path = *path;
  return place;
}

const char* HistoryChosenBy(const CliOptions& options) {
  if (options.historyFile) return Translate("named by --history-file");
  const char* variable = std::getenv("PELMORA_HISTORY_FILE");
  // An empty variable counts as unset, so the default place is named instead.
  if (variable != nullptr && *variable != '\0') {
#ifdef _WIN32
    return Translate("named by %PELMORA_HISTORY_FILE%");
#else
    return Translate("named by $PELMORA_HISTORY_FILE");
#endif
  }
  return Translate("the default place, which --record makes");
}

}  // namespace pelmora
