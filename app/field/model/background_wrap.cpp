#include "model/background_wrap.hpp"

#include "model/line_breaker.hpp"
#include "support/thread_priority.hpp"

namespace mosuo::field {
namespace {

// Lines wrapped between two looks at the stop request, and handed over at once.
constexpr int lines_between_looks = 1024;
constexpr std::int64_t lines_handed_over = 16 * 1024;

}  // namespace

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
    for (std::int64_t at = from; !stop.stop_requested();) {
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
