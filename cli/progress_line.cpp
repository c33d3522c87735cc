/*
 * Draws a progress line on standard error from a thread of its own. The constructor starts the
 * thread only where standard error is a terminal, and the thread redraws the line every 100 ms
 * from the done_ callback. The destructor sets ended_ under the mutex, wakes and joins the thread,
 * then erases the line if one was drawn. progress_text only builds the words and touches no state.
 */
#include "cli/progress_line.hpp"

#include <unistd.h>  // isatty, write, STDERR_FILENO

#include <cstdio>  // snprintf

namespace mosuo::cli {
namespace {

constexpr auto redrawn_every = std::chrono::milliseconds(100);
constexpr char erase[] = "\r\033[K";  // to the line's start, and clear it

std::string bytes_text(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  // Divides by 1024 until below 1024 or at TiB. Example: 3,500,000 bytes gives 3417.97 KiB, then
  // "3.3 MiB"; whole bytes print with no decimals.
  for (; bytes >= 1024 && unit < 4; ++unit) bytes /= 1024;
  char out[32];
  std::snprintf(out, sizeof out, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return out;
}

void write_to_terminal(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t wrote = ::write(STDERR_FILENO, text.data() + at, text.size() - at);
    // An error or a zero write gives up on the rest of the line, an interrupted one included.
    if (wrote <= 0) return;  // a line that cannot be drawn is no error
    at += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

std::string progress_text(std::uint64_t done, std::optional<std::uint64_t> total,
                          std::chrono::duration<double> elapsed) {
  const double seconds = elapsed.count();
  // Zero elapsed time gives a rate of 0 instead of dividing by zero, and then no time left is
  // shown.
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string line = bytes_text(static_cast<double>(done));
  if (total && *total > 0) {
    char percent[16];
    std::snprintf(percent, sizeof percent, " (%.0f%%)",
                  100.0 * static_cast<double>(done) / static_cast<double>(*total));
    line += " of " + bytes_text(static_cast<double>(*total)) + percent;
  }
  line += ", " + bytes_text(rate) + "/s";
  // Example: 50 MiB done of 200 MiB at 10 MiB/s gives "50.0 MiB of 200.0 MiB (25%), 10.0 MiB/s, 15
  // s left".
  if (total && rate > 0 && done < *total) {
    char left[32];
    std::snprintf(left, sizeof left, ", %.0f s left", static_cast<double>(*total - done) / rate);
    line += left;
  }
  return line;
}

progress_line::progress_line(std::optional<std::uint64_t> total,
                             std::function<std::uint64_t()> done)
    : total_(total), done_(std::move(done)) {
  if (::isatty(STDERR_FILENO) == 1) thread_ = std::thread([this] { draw_until_ended(); });
}

progress_line::~progress_line() {
  // Without a thread nothing was drawn, so there is nothing to stop or erase.
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  ended_changed_.notify_all();
  thread_.join();
  // drawn_ is read after join, so the thread's last write to it is seen.
  if (drawn_) write_to_terminal(erase);
}

void progress_line::draw_until_ended() {
  const auto started = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  // The wait returns false on a timeout while ended_ is false, which draws, and true once ended_
  // is set. The lock is held while drawing, so the destructor waits for a draw in progress to
  // finish.
  while (!ended_changed_.wait_for(lock, redrawn_every, [this] { return ended_; })) {
    write_to_terminal(erase +
                      progress_text(done_(), total_, std::chrono::steady_clock::now() - started));
    drawn_ = true;
  }
}

}  // namespace mosuo::cli
