#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "support/thread_priority.hpp"

namespace mosuo {
namespace {

int priority_of(pid_t thread) {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// Linux keeps a nice value per thread: lowering the worker's must leave the
// thread that paints the window where it was.
TEST(ThreadPriority, LowersTheCallingThreadAlone) {
  const pid_t window_thread = gettid();
  const int window_before = priority_of(window_thread);
  if (window_before >= 19) GTEST_SKIP() << "started at the lowest priority already";
  int worker_before = 0, worker_after = 0;
  std::thread([&] {
    worker_before = priority_of(gettid());
    lower_this_threads_priority();
    worker_after = priority_of(gettid());
  }).join();
  EXPECT_EQ(worker_before, window_before);
  EXPECT_GT(worker_after, worker_before);
  EXPECT_EQ(priority_of(window_thread), window_before);
}

}  // namespace
}  // namespace mosuo
