// Owners for Windows file handles and what comes with them: the handle (CreateFileW gives
// INVALID_HANDLE_VALUE on failure, held here as empty, so no call site tests for it), a byte-range
// lock released with its scope, and a buffer the system allocated with LocalAlloc.
#pragma once

#include <windows.h>

#include "text/owned.h"

namespace pelmora {

using FileHandle = Owned<HANDLE, CloseHandle>;
using LocalMemory = Owned<HLOCAL, LocalFree>;

inline FileHandle OwnFile(HANDLE handle) {
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// An exclusive lock on one byte of a file, taken on construction (waiting for it) and released
// with the scope; `locked()` says whether it was taken.
class ExclusiveByteLock {
 public:
  ExclusiveByteLock(HANDLE file, ULONGLONG offset) : file_(file) {
    at_.Offset = static_cast<DWORD>(offset);
    at_.OffsetHigh = static_cast<DWORD>(offset >> 32);
    locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at_) != 0;
  }
  ExclusiveByteLock(const ExclusiveByteLock&) = delete;
  ExclusiveByteLock& operator=(const ExclusiveByteLock&) = delete;
  ~ExclusiveByteLock() {
    if (locked_) UnlockFileEx(file_, 0, 1, 0, &at_);
  }
  bool locked() const { return locked_; }

 private:
  HANDLE file_;
  OVERLAPPED at_{};
  bool locked_ = false;
};

}  // namespace pelmora
