// --progress: a line on standard error that says how far the command has
// come, as pv and dd status=progress draw one: the bytes done, of the total
// where it is known, the throughput and the time left. A thread of its own
// redraws it at most ten times a second; it is erased when the work ends.
// Nothing is drawn where standard error is no terminal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace mosuo::cli {

// The line for `done` bytes of `total` after `elapsed`.
std::string progress_text(std::uint64_t done, std::optional<std::uint64_t> total,
                          std::chrono::duration<double> elapsed);

class progress_line {
 public:
  // `done` tells the bytes done so far; it is called from the line's thread.
  progress_line(std::optional<std::uint64_t> total, std::function<std::uint64_t()> done);
  ~progress_line();  // erases the line
  progress_line(const progress_line&) = delete;
  progress_line& operator=(const progress_line&) = delete;

 private:
  void draw_until_ended();

  std::optional<std::uint64_t> total_;
  std::function<std::uint64_t()> done_;
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  bool drawn_ = false;
  std::thread thread_;
};

}  // namespace mosuo::cli
