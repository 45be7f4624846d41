// The console's streams, as far as both platforms share them.
#include "cli/console.h"

#include "history/history_file.h"

namespace pelmora {

bool ConsoleStreams::WritesTo(const std::string& path) const {
  return StreamIsFile(StandardStream::kOut, path) || StreamIsFile(StandardStream::kErr, path);
}

}  // namespace pelmora
