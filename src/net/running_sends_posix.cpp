#include <cstdlib>

#include "net/running_sends.h"

namespace pelmora {

void EndProcessNow(int exitCode) {
  std::_Exit(exitCode);
}

}  // namespace pelmora
