#include "text/work_pool.hpp"

#include <pthread.h>  // pthread_setname_np

#include <algorithm>  // min, max
#include <atomic>
#include <charconv>  // from_chars
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>  // exchange
#include <vector>

namespace mosuo {
namespace {

std::size_t cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

struct split_rule {
  std::size_t threads, smallest_part;
};

split_rule& rule() {
  static split_rule chosen{cores(), smallest_part_bytes};
  return chosen;
}

// The threads beyond the caller's, started as a command first needs them
// (they take the priority of the thread that starts them: in the window, its
// worker's, below the window's own), and kept, asleep, until the process
// ends. One command at a time has them.
class pool {
 public:
  // Whether the pool took the work; false while another command has it.
  // `beside`: the caller runs part 0 alone, and a thread each the others.
  bool run(std::size_t parts, void (*run)(void*, std::size_t), void* work, std::size_t threads,
           bool beside = false) {
    std::unique_lock held(busy_, std::try_to_lock);
    if (!held.owns_lock()) return false;
    {
      std::lock_guard lock(lock_);
      while (workers_.size() + 1 < threads) {
        const std::size_t index = workers_.size();
        workers_.emplace_back([this, index] { serve(index); });
      }
      run_ = run;
      work_ = work;
      parts_ = parts;
      next_.store(beside ? 1 : 0, std::memory_order_relaxed);
      helpers_ = std::min(threads - 1, parts - 1);
      working_ = helpers_;
      failed_part_ = parts;
      failure_ = nullptr;
      ++job_;
    }
    wake_.notify_all();
    if (beside) run_part(0);
    take_parts();
    std::unique_lock lock(lock_);
    done_.wait(lock, [&] { return working_ == 0; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return true;
  }

 private:
  // Parts are taken in order until none is left, or one has failed.
  void take_parts() {
    for (;;) {
      const std::size_t part = next_.fetch_add(1, std::memory_order_relaxed);
      if (part >= parts_) return;
      run_part(part);
    }
  }

  void run_part(std::size_t part) {
    try {
      run_(work_, part);
    } catch (...) {
      next_.store(parts_, std::memory_order_relaxed);
      std::lock_guard lock(lock_);
      if (part < failed_part_) {
        failed_part_ = part;
        failure_ = std::current_exception();
      }
    }
  }

  void serve(std::size_t index) {
    // a name of its own: a thread takes its starter's, and the window's
    // worker ends with its work, while these sleep on
    pthread_setname_np(pthread_self(), "mosuo-pool");
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(lock_);
        wake_.wait(lock, [&] { return job_ != seen && index < helpers_; });
        seen = job_;
      }
      take_parts();
      std::lock_guard lock(lock_);
      if (--working_ == 0) done_.notify_one();
    }
  }

  std::mutex busy_;  // held by the command that has the pool
  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  // the work in hand
  void (*run_)(void*, std::size_t) = nullptr;
  void* work_ = nullptr;
  std::size_t parts_ = 0, helpers_ = 0, working_ = 0, failed_part_ = 0;
  std::atomic<std::size_t> next_{0};
  std::exception_ptr failure_;
  std::uint64_t job_ = 0;
};

// Never destroyed: its threads sleep through the process's end.
pool& the_pool() {
  static pool* const made = new pool;
  return *made;
}

}  // namespace

std::optional<std::size_t> parse_thread_count(std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > 1024)
    return std::nullopt;
  return count;
}

std::size_t thread_count() {
  return rule().threads;
}

void use_threads(std::size_t count, std::size_t smallest_part) {
  rule() = {std::max<std::size_t>(count, 1), std::max<std::size_t>(smallest_part, 1)};
}

std::size_t smallest_part() {
  return rule().smallest_part;
}

std::size_t parts_for(std::size_t bytes) {
  const split_rule& r = rule();
  return std::max<std::size_t>(1, std::min(r.threads, bytes / r.smallest_part));
}

void pool_detail::run_parts(std::size_t parts, void (*run)(void*, std::size_t), void* work) {
  const std::size_t threads = thread_count();
  if (parts > 1 && threads > 1 && the_pool().run(parts, run, work, threads)) return;
  for (std::size_t part = 0; part < parts; ++part) run(work, part);
}

bool pool_detail::run_beside(std::size_t parts, void (*run)(void*, std::size_t), void* work) {
  const std::size_t threads = thread_count();
  return parts > 1 && threads >= parts && the_pool().run(parts, run, work, threads, true);
}

}  // namespace mosuo
