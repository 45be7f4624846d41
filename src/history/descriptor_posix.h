// POSIX file descriptors: an owner that closes its descriptor (and so releases a flock), and the
// one retry of a system call a signal interrupted. Included only by POSIX files.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pelmora {

// Move-only; empty (-1) when moved from.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Calls `call` again while it fails with EINTR: RetryInterrupted([&] { return ::read(fd, b, n); }).
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace pelmora
