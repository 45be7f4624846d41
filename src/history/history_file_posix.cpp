// The history file's calls on POSIX systems: O_APPEND, flock, pread and ftruncate.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "history/descriptor_posix.h"
#include "history/history_file.h"
#include "history/history_file_platform.h"
#include "messages/messages.h"

namespace pelmora {

// Implements PlatformFile on a POSIX descriptor. Open checks what kind of file it opened. Lock
// takes flock on that descriptor, so the lock lasts until the descriptor closes. ReadAt, Append
// and CutBack use pread, write under O_APPEND and ftruncate on the same descriptor, so a renamed
// file is still the one cut back. Each failure takes errno at once through strerror, and
// identities pair st_dev with the bytes of st_ino.
struct PlatformFile::Parts {
  Descriptor fd;
};

namespace {

// The failure of the call that just failed, in the system's words: errno read before any other
// call can change it.
template <typename T = std::monostate>
HistoryResult<T> Failure() {
  return HistoryResult<T>::Failure(std::strerror(errno));
}

PlatformFile::Opened Refused(const std::string& path, int error) {
  // Only ENOENT marks the file missing, the one case OpenForAppending answers by making folders.
  return {std::nullopt, path + ": " + std::strerror(error), error == ENOENT};
}

std::optional<FileIdentity> IdentityOf(const struct stat& status) {
  FileIdentity identity;
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  static_assert(sizeof status.st_ino <= sizeof identity.file);
  // st_ino's bytes fill the front of the 16-byte array and the rest stays zero, so two identities
  // of one file compare equal.
  std::memcpy(identity.file.data(), &status.st_ino, sizeof status.st_ino);
  return identity;
}

}  // namespace

HistoryResult<std::string> StateHistoryPath() {
  if (auto path = XdgStateHistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))) {
    return *path;
  }
  return HistoryResult<std::string>::Failure(
      Translate("no place for the history: HOME is not set"));
}

void PlatformFile::Free::operator()(Parts* parts) const {
  delete parts;
}

PlatformFile::Opened PlatformFile::Open(const std::string& path, Use use) {
  const int flags =
      use == Use::kAppend ? O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
  // 0666 is narrowed by the process umask; only kAppend carries O_CREAT, so reading never makes a
  // file.
  Descriptor fd(RetryInterrupted([&] { return ::open(path.c_str(), flags, 0666); }));
  if (!fd) return Refused(path, errno);
  struct stat status {};
  // errno is passed to Refused before fd's destructor closes the descriptor on return, so the
  // close cannot replace the reason.
  if (::fstat(fd.get(), &status) != 0) return Refused(path, errno);
  if (use == Use::kRead) {
    // A folder opens fine read-only, so it is refused here with EISDIR; the result of the fadvise
    // hint is ignored.
    if (S_ISDIR(status.st_mode)) return Refused(path, EISDIR);
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  } else if (!S_ISREG(status.st_mode)) {
    // Appending needs a regular file, so a folder, pipe or device is refused with a translated
    // reason and missing left false.
    return {std::nullopt, Fill(Translate("{file}: not a regular file"), {{"file", path}}), false};
  }
  return {PlatformFile(new Parts{std::move(fd)}), {}, false};
}

HistoryResult<> PlatformFile::Lock() {
  // The retry only repeats a wait that a signal interrupted; LOCK_EX blocks until other holders
  // close their descriptors.
  if (RetryInterrupted([&] { return ::flock(parts_->fd.get(), LOCK_EX); }) != 0) return Failure();
  return {};
}

HistoryResult<std::uint64_t> PlatformFile::Size() {
  struct stat status {};
  if (::fstat(parts_->fd.get(), &status) != 0) return Failure<std::uint64_t>();
  return static_cast<std::uint64_t>(status.st_size);
}

HistoryResult<std::size_t> PlatformFile::ReadAt(std::uint64_t offset, char* buffer,
                                                std::size_t size) {
  const ssize_t count = RetryInterrupted(
      [&] { return ::pread(parts_->fd.get(), buffer, size, static_cast<off_t>(offset)); });
  if (count < 0) return Failure<std::size_t>();
  return static_cast<std::size_t>(count);
}

HistoryResult<> PlatformFile::Append(std::string_view bytes) {
  // A regular file takes a write whole unless the disk is full or the file too large; the loop
  // goes on after a short one, so that the failure comes with its reason.
  while (!bytes.empty()) {
    const ssize_t count =
        RetryInterrupted([&] { return ::write(parts_->fd.get(), bytes.data(), bytes.size()); });
    if (count < 0) return Failure();
    // A short write drops only what was written; the next write then either takes the rest or
    // fails with errno.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

HistoryResult<> PlatformFile::CutBack(std::uint64_t size) {
  if (RetryInterrupted([&] { return ::ftruncate(parts_->fd.get(), static_cast<off_t>(size)); }) !=
      0) {
    return Failure();
  }
  return {};
}

std::filesystem::path NativePath(const std::string& path) {
  return path;
}

HistoryResult<std::optional<std::string>> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset, so HistoryPath falls through to the state folder.
  if (value == nullptr || *value == '\0') return std::optional<std::string>();
  return std::optional<std::string>(value);
}

std::optional<std::string> MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error.message();
  return std::nullopt;
}

std::string EndedEarly() {
  return std::strerror(ENODATA);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOfStream(StandardStream stream) {
  struct stat status {};
  // Any stream other than kOut is taken to be standard error.
  const int fd = stream == StandardStream::kOut ? STDOUT_FILENO : STDERR_FILENO;
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

}  // namespace pelmora
