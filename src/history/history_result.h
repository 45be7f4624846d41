// What an operation on the history gives: its value, or the reason it failed, naming the file.
// The one way the history's functions report a failure.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pelmora {

template <class T = std::monostate>
class HistoryResult {
 public:
  HistoryResult(T value = T()) : value_(std::move(value)) {}  // NOLINT: a value is a success
  static HistoryResult Failure(std::string problem) {
    HistoryResult failed;
    failed.value_.reset();
    failed.problem_ = std::move(problem);
    return failed;
  }

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why it failed; empty after a success.
  const std::string& problem() const { return problem_; }

 private:
  std::optional<T> value_;
  std::string problem_;
};

}  // namespace pelmora
