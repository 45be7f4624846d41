// RunInOrder: results in the order of the tasks, however the tasks finish; the jobs and the
// window as limits and as what actually runs at once.
#include "cli/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora {
namespace {

using namespace std::chrono_literals;

// What the tasks of one run saw: how many ran at once, and how far ahead of the deliveries one
// started.
struct Watch {
  std::mutex mutex;
  int running = 0;
  int mostRunning = 0;
  bool reached = false;  // mostRunning has come to what the case expects
  std::size_t delivered = 0;
  std::size_t mostAhead = 0;  // a task's index at its start, less the deliveries made by then
};

TEST(RunInOrder, DeliversInOrderWithinTheLimits) {
  const struct {
    std::size_t count;
    JobLimits limits;
    int mostAtOnce;  // the tasks must reach this many at once
  } cases[] = {
      {0, {6, 24}, 0}, {1, {6, 24}, 1},    {5, {6, 24}, 5}, {12, {3, 12}, 3},
      {40, {4, 4}, 4}, {40, {16, 64}, 16}, {7, {1, 4}, 1},  {9, {8, 2}, 2},  // window caps jobs
      {30, {2, 8}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " tasks, " + std::to_string(c.limits.jobs) + " jobs, " +
                 std::to_string(c.limits.window) + " window");
    Watch watch;
    std::vector<std::size_t> order;
    RunInOrder(
        c.count, c.limits,
        [&](std::size_t index) {
          std::unique_lock lock(watch.mutex);
          watch.mostAhead = std::max(watch.mostAhead, index - watch.delivered);
          watch.mostRunning = std::max(watch.mostRunning, ++watch.running);
          watch.reached = watch.reached || watch.running == c.mostAtOnce;
          // The first tasks wait until as many have run at once as should: a pool that ran fewer
          // would leave them waiting out the bound.
          const auto end = std::chrono::steady_clock::now() + 10s;
          while (index < static_cast<std::size_t>(c.mostAtOnce) && !watch.reached &&
                 std::chrono::steady_clock::now() < end) {
            lock.unlock();
            std::this_thread::sleep_for(1ms);
            lock.lock();
          }
          lock.unlock();
          // Later tasks finish first: the sleep shrinks with the index.
          std::this_thread::sleep_for(std::chrono::microseconds(200 * ((c.count - index) % 7)));
          lock.lock();
          --watch.running;
          return std::to_string(index);
        },
        [&](std::size_t index, std::string result) {
          const std::lock_guard lock(watch.mutex);
          ++watch.delivered;
          order.push_back(index);
          EXPECT_EQ(result, std::to_string(index));
        });
    std::vector<std::size_t> expected(c.count);
    for (std::size_t k = 0; k < c.count; ++k) expected[k] = k;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(watch.mostRunning, c.mostAtOnce);
    // A result leaves the window as its delivery begins, a moment before deliver counts it here.
    if (c.count > 0) {
      EXPECT_LE(watch.mostAhead, c.limits.window);
    }
  }
}

// A slow first task holds up every delivery, and the window stops new tasks from piling up
// results behind it.
TEST(RunInOrder, SlowFirstTaskHoldsTheWindow) {
  std::atomic<std::size_t> started{0};
  std::atomic<std::size_t> startedWhileFirstRan{0};
  std::atomic<bool> firstDone{false};
  std::vector<std::size_t> order;
  RunInOrder(
      50, JobLimits{4, 8},
      [&](std::size_t index) {
        ++started;
        if (index == 0) {
          // Long enough for the other jobs to run as far as the window lets them.
          const auto end = std::chrono::steady_clock::now() + 2s;
          while (started < 8 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
          }
          std::this_thread::sleep_for(50ms);
          startedWhileFirstRan = started.load();
          firstDone = true;
        }
        return index;
      },
      [&](std::size_t index, std::size_t result) {
        EXPECT_EQ(index, result);
        order.push_back(index);
      });
  EXPECT_EQ(startedWhileFirstRan, 8u);
  EXPECT_EQ(order.size(), 50u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// An exception from the delivery stops new tasks, lets the running ones end, and reaches the
// caller.
TEST(RunInOrder, DeliveryFailureStopsTheRun) {
  std::atomic<int> ran{0};
  EXPECT_THROW(RunInOrder(
                   100, JobLimits{3, 6},
                   [&](std::size_t index) {
                     ++ran;
                     return index;
                   },
                   [&](std::size_t index, std::size_t) {
                     if (index == 2) throw std::runtime_error("output closed");
                   }),
               std::runtime_error);
  EXPECT_LE(ran.load(), 2 + 1 + 6);  // at most the window past the failed delivery
}

}  // namespace
}  // namespace pelmora
