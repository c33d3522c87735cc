#include "model/background_wrap.hpp"

#include <condition_variable>

#include "model/line_breaker.hpp"
#include "support/thread_priority.hpp"

namespace mosuo::field {
namespace {

// Lines wrapped between two looks at the stop request and the pauses, and
// handed over at once.
constexpr int lines_between_looks = 1024;
constexpr std::int64_t lines_handed_over = 16 * 1024;

// The pauses alive, for every field's wrapping.
struct pauses {
  std::mutex mutex;
  std::condition_variable_any none_left;
  int alive = 0;
};

// Never destroyed: a wrapping may look at it while the process ends.
pauses& the_pauses() {
  static pauses* const made = new pauses;
  return *made;
}

// Whether a wrapping goes on: it waits while a pause lives, and ends once it
// is asked to stop, waiting or not.
bool goes_on(std::stop_token stop) {
  pauses& p = the_pauses();
  std::unique_lock lock(p.mutex);
  return p.none_left.wait(lock, stop, [&] { return p.alive == 0; }) && !stop.stop_requested();
}

}  // namespace

background_wrap::pause::pause() {
  const std::lock_guard lock(the_pauses().mutex);
  ++the_pauses().alive;
}

background_wrap::pause::~pause() {
  pauses& p = the_pauses();
  {
    const std::lock_guard lock(p.mutex);
    if (--p.alive > 0) return;
  }
  p.none_left.notify_all();
}

void background_wrap::start(piece_buffer bytes, std::int64_t from, const code_page_map& map,
                            advance_table advances, advance width) {
  stop();
  state_ = std::make_shared<state>();
  thread_ = std::jthread([bytes = std::move(bytes), advances = std::move(advances), from, width,
                          &map, shared = state_](std::stop_token stop) {
    lower_this_threads_priority();
    const line_breaker breaker(map, advances, width);
    const std::int64_t size = bytes.size();
    position_index batch;
    for (std::int64_t at = from; goes_on(stop);) {
      for (int i = 0; i < lines_between_looks && at < size; ++i) {
        at = breaker.next_start(bytes, at);
        if (at < size) batch.push_back(at);
      }
      const bool ended = at >= size;
      if (ended || batch.count() >= lines_handed_over) {
        const std::lock_guard lock(shared->mutex);
        shared->starts.append(std::move(batch), 0);
        shared->ended = ended;
      }
      if (ended) return;
    }
  });
}

void background_wrap::stop() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  state_.reset();
}

background_wrap::found background_wrap::take() {
  found taken;
  if (!state_) return taken;
  const std::lock_guard lock(state_->mutex);
  taken.starts.append(std::move(state_->starts), 0);
  taken.ended = state_->ended;
  return taken;
}

}  // namespace mosuo::field
