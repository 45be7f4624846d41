// The end at once on POSIX systems, where no send thread is ever left (the fetch sends on the
// calling thread).
#include <cstdlib>

#include "net/running_sends.h"

namespace pelmora {

void EndProcessNow(int exitCode) {
  std::_Exit(exitCode);
}

}  // namespace pelmora
