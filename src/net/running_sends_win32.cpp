// The end at once on Windows, where a WinINet send given up at the deadline may still run on a
// thread of its own.
#include <windows.h>

#include <cstdlib>

#include "net/running_sends.h"

namespace pelmora {

// TerminateProcess runs no DLL's detach code, unlike the exit of the C runtime; it does not
// return for the calling process, and _Exit only stands behind it should it fail.
void EndProcessNow(int exitCode) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  std::_Exit(exitCode);
}

}  // namespace pelmora
