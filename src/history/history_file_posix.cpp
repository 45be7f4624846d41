// The history file on POSIX systems: O_APPEND and flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "history/history_file.h"

namespace pelmora {
namespace {

// A file descriptor, closed when the owner goes (which also releases a flock).
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string Failed(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

class FileInput final : public HistoryInput {
 public:
  explicit FileInput(int fd) : fd_(fd) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::read(fd_.get(), buffer, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  Descriptor fd_;
};

}  // namespace

std::size_t FindBytes(std::string_view block, std::string_view needle, std::size_t from) {
  if (from >= block.size()) return std::string_view::npos;
  const void* hit =
      ::memmem(block.data() + from, block.size() - from, needle.data(), needle.size());
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - block.data());
}

std::optional<std::string> HistoryPath(const std::optional<std::string>& commandLine,
                                       std::string& problem) {
  if (commandLine) return commandLine;
  const char* variable = std::getenv("PELMORA_HISTORY_FILE");
  if (variable != nullptr && *variable != '\0') return std::string(variable);
  auto path = StateHistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!path) {
    problem = "no place for the history: HOME is not set (give --history-file FILE)";
  }
  return path;
}

std::optional<std::string> AppendHistoryLines(const std::string& path, std::string_view lines) {
  constexpr int kFlags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC;
  Descriptor fd(::open(path.c_str(), kFlags, 0666));
  // The folders are made only when missing, so an ordinary append costs no more calls.
  const std::filesystem::path file(path);
  if (fd.get() < 0 && errno == ENOENT && file.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return path + ": cannot make its folder: " + error.message();
    fd = Descriptor(::open(path.c_str(), kFlags, 0666));
  }
  if (fd.get() < 0) return Failed(path, errno);
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return Failed(path, errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return Failed(path, errno);
  if (!S_ISREG(status.st_mode)) return path + ": not a regular file";
  char last = '\n';
  if (status.st_size > 0) {
    if (::pread(fd.get(), &last, 1, status.st_size - 1) != 1) return Failed(path, errno);
  }
  const std::string bytes =
      HistoryAppendPrefix(static_cast<std::size_t>(status.st_size), last) + std::string(lines);
  // One write of everything; a regular file takes it whole unless the disk is full, and a short
  // write then says so on the next one.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Failed(path, errno);
    }
    written += static_cast<std::size_t>(count);
  }
  return std::nullopt;
}

std::unique_ptr<HistoryInput> OpenHistory(const std::string& path, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) problem = Failed(path, errno);
    return nullptr;
  }
  auto input = std::make_unique<FileInput>(fd);
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    problem = Failed(path, EISDIR);
    return nullptr;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return input;
}

}  // namespace pelmora
