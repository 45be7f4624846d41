// The few calls on a file that the history's append, reader and same-file check make of their
// platform (history_file_posix.cpp, history_file_win32.cpp): open, size, lock, read at, append,
// cut back and identity. Everything else about the history file is written once, in
// history_file.cpp. A call that fails says why in the system's words, taken at once after the
// failed system call, so that no later call can put its own error in their place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "history/history_result.h"
#include "history/standard_stream.h"

namespace pelmora {

// Which file a handle or a path reaches, whatever its name: the volume, and the file's number on
// it (as many bytes as the platform gives, the rest zero).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::array<std::uint8_t, 16> file{};
  bool operator==(const FileIdentity&) const = default;
};

// An open file, closed (and its lock let go) when it goes. Each call's failure is its reason in
// the system's words; the caller names the file.
class PlatformFile {
 public:
  enum class Use {
    kAppend,  // append and read, the file made when missing (its folders are not)
    kRead,    // read only; a folder is refused
  };
  struct Opened;
  static Opened Open(const std::string& path, Use use);

  // Waits for the exclusive lock the history's writers share, kept until the file closes.
  HistoryResult<> Lock();
  HistoryResult<std::uint64_t> Size();
  // Up to `size` bytes from `offset`: how many, 0 at the end.
  HistoryResult<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size);
  // Writes every byte at the end of the file, or fails, perhaps after writing some.
  HistoryResult<> Append(std::string_view bytes);
  // Cuts the file back to `size` bytes: this very file, even if it was renamed or replaced.
  HistoryResult<> CutBack(std::uint64_t size);

  struct Parts;  // the platform's handle

 private:
  // Defined beside Parts, where it is complete.
  struct Free {
    void operator()(Parts* parts) const;
  };
  explicit PlatformFile(Parts* parts) : parts_(parts) {}
  std::unique_ptr<Parts, Free> parts_;
};

// A file opened, or why not. `problem` names the file, as some platforms' refusals (a folder
// where a file should be) are worded whole; `missing` says that the file or a folder on its path
// does not exist.
struct PlatformFile::Opened {
  std::optional<PlatformFile> file;
  std::string problem;
  bool missing = false;
};

// A UTF-8 path as the platform's file system calls take it.
std::filesystem::path NativePath(const std::string& path);

// The environment variable `name` as UTF-8: on Windows read as UTF-16, whatever the ANSI code
// page holds. Nothing when it is unset or empty; a failure when it is not text (a lone surrogate),
// never a value with a character replaced.
HistoryResult<std::optional<std::string>> EnvironmentValue(const char* name);

// Makes the folder and the folders above it that are missing; the reason, in the system's words,
// when they cannot be made.
std::optional<std::string> MakeFolders(const std::filesystem::path& folder);

// The system's words for a file that ended before the bytes its size promised.
std::string EndedEarly();

// The identity of the file at `path`, or of what a standard stream writes to, where that is a
// file; nothing where it is not (a terminal, a pipe) or cannot be told.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfStream(StandardStream stream);

}  // namespace pelmora
