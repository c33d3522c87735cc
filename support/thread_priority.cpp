#include "support/thread_priority.hpp"

#include <sys/resource.h>  // getpriority, setpriority: on Linux each thread has its own nice value
#include <unistd.h>        // gettid

#include <cerrno>

namespace mosuo {
namespace {

// Nice values below the window's: the window's thread then gets about three
// quarters of a core the two share.
constexpr int steps_below = 5;

}  // namespace

void lower_this_threads_priority() {
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, thread);
  // Failing leaves the priority as it was: the work goes on, only the window
  // may answer later while it runs.
  if (errno == 0) setpriority(PRIO_PROCESS, thread, now + steps_below);
}

}  // namespace mosuo
