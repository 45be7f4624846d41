// A list of tasks run on a few threads, their results handed back in the list's order.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pelmora {

struct JobLimits {
  std::size_t jobs = 1;    // tasks running at once
  std::size_t window = 1;  // tasks started but not yet delivered; at least jobs
};

// Runs task(0) .. task(count - 1), at most limits.jobs of them at once, and hands each result to
// deliver(index, result) on the calling thread in the order of the indexes, as soon as it and
// every one before it are done. Task k starts only once the result of task k - window has been
// delivered, so however many tasks there are, at most `window` results wait: a slow task holds
// up the delivery of those after it, and the others run on up to the window's end meanwhile.
// With one job, or one task, the tasks run on the calling thread. task must not throw; when
// deliver throws, the running tasks finish, no other starts, and the exception goes on to the
// caller.
template <typename Task, typename Deliver>
void RunInOrder(std::size_t count, JobLimits limits, const Task& task, const Deliver& deliver) {
  const std::size_t window = std::max<std::size_t>(limits.window, 1);
  const std::size_t jobs = std::clamp<std::size_t>(limits.jobs, 1, window);
  if (jobs == 1 || count <= 1) {
    for (std::size_t index = 0; index < count; ++index) deliver(index, task(index));
    return;
  }

  using Result = decltype(task(std::size_t{}));
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> waiting(window);  // result k at k % window
  std::size_t started = 0;
  std::size_t delivered = 0;
  bool abandoned = false;

  const auto work = [&] {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock,
                   [&] { return abandoned || started == count || started < delivered + window; });
      if (abandoned || started == count) return;
      const std::size_t index = started++;
      lock.unlock();
      Result result = task(index);
      lock.lock();
      waiting[index % window] = std::move(result);
      changed.notify_all();
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t k = 0; k < std::min(jobs, count); ++k) workers.emplace_back(work);

  std::exception_ptr failure;
  for (std::size_t index = 0; index < count && !failure; ++index) {
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      std::optional<Result>& slot = waiting[index % window];
      changed.wait(lock, [&] { return slot.has_value(); });
      result.swap(slot);
      ++delivered;
    }
    changed.notify_all();
    try {
      deliver(index, std::move(*result));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    {
      const std::lock_guard lock(mutex);
      abandoned = true;
    }
    changed.notify_all();
    workers.clear();  // joins them
    std::rethrow_exception(failure);
  }
}

}  // namespace pelmora
