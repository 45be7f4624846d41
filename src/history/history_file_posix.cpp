// The history file on POSIX systems: O_APPEND and flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "history/history_file.h"
#include "messages/messages.h"
#include "history/descriptor_posix.h"

namespace pelmora {
namespace {

// Enough of the file's start to hold its header line.
constexpr std::size_t kHeadSize = 4096;

template <typename T = std::monostate>
HistoryResult<T> Failed(const std::string& path, int error) {
  return HistoryResult<T>::Failure(path + ": " + std::strerror(error));
}

class FileInput final : public HistoryInput {
 public:
  explicit FileInput(Descriptor fd) : fd_(std::move(fd)) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    const ssize_t count = RetryInterrupted([&] { return ::read(fd_.get(), buffer, size); });
    if (count < 0) return std::nullopt;
    return static_cast<std::size_t>(count);
  }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return std::nullopt;
    return Read(buffer, size);
  }

 private:
  Descriptor fd_;
};

struct FileId {
  dev_t device;
  ino_t inode;
};

std::optional<FileId> IdOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

bool Same(const std::optional<FileId>& a, const std::optional<FileId>& b) {
  return a && b && a->device == b->device && a->inode == b->inode;
}

}  // namespace

HistoryResult<std::string> StateHistoryPath() {
  if (auto path = XdgStateHistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))) {
    return *path;
  }
  return HistoryResult<std::string>::Failure(
      Translate("no place for the history: HOME is not set"));
}

HistoryResult<> AppendHistoryLines(const std::string& path, std::string_view lines) {
  constexpr int kFlags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC;
  Descriptor fd(::open(path.c_str(), kFlags, 0666));
  // The folders are made only when missing, so an ordinary append costs no more calls.
  const std::filesystem::path file(path);
  if (!fd && errno == ENOENT && file.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return HistoryResult<>::Failure(FolderNotMade(path, error.message()));
    fd = Descriptor(::open(path.c_str(), kFlags, 0666));
  }
  if (!fd) return Failed(path, errno);
  if (RetryInterrupted([&] { return ::flock(fd.get(), LOCK_EX); }) != 0) return Failed(path, errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return Failed(path, errno);
  if (!S_ISREG(status.st_mode)) {
    return HistoryResult<>::Failure(
        Fill(Translate("{file}: not a regular file"), {{"file", path}}));
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  char last = '\n';
  if (size > 0) {
    std::string head(std::min(size, kHeadSize), '\0');
    if (::pread(fd.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        ::pread(fd.get(), &last, 1, status.st_size - 1) != 1) {
      return Failed(path, errno);
    }
    if (!StartsWithHistoryHeader(head)) {
      return HistoryResult<>::Failure(NotAHistoryToAppendTo(path));
    }
  }
  const std::string bytes = HistoryAppendPrefix(size, last) + std::string(lines);
  // One write of everything; a regular file takes it whole unless the disk is full or the file
  // too large. What a failed write left is cut off again, under the lock, so the file stays whole
  // lines for every reader.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = RetryInterrupted(
        [&] { return ::write(fd.get(), bytes.data() + written, bytes.size() - written); });
    if (count < 0) {
      const int error = errno;
      if (written > 0 && ::ftruncate(fd.get(), status.st_size) != 0) {
        return HistoryResult<>::Failure(
            NotTakenBack(path, std::strerror(error), std::strerror(errno)));
      }
      return Failed(path, error);
    }
    written += static_cast<std::size_t>(count);
  }
  return {};
}

HistoryResult<std::unique_ptr<HistoryInput>> OpenHistory(const std::string& path) {
  using Result = HistoryResult<std::unique_ptr<HistoryInput>>;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return Result(nullptr);
    return Failed<std::unique_ptr<HistoryInput>>(path, errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return Failed<std::unique_ptr<HistoryInput>>(path, EISDIR);
  }
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return Result(std::make_unique<FileInput>(std::move(fd)));
}

bool StreamIsFile(StandardStream stream, const std::string& path) {
  return Same(IdOf(stream == StandardStream::kOut ? STDOUT_FILENO : STDERR_FILENO), IdOf(path));
}

bool SameFile(const std::string& a, const std::string& b) {
  return Same(IdOf(a), IdOf(b));
}

}  // namespace pelmora
