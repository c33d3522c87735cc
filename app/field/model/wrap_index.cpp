#include "model/wrap_index.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace mosuo::field {
namespace {

// Measuring characters' widths for the other thread takes this long at most
// each time, so that the window goes on meanwhile.
constexpr auto measuring_at_a_time = std::chrono::milliseconds(8);
// A new text's first lines are wrapped at once for this long at most, once
// they fill a few screens: a text of characters whose widths were never
// measured takes that long for a few thousand of them.
constexpr auto wrapping_at_once = std::chrono::milliseconds(8);
constexpr std::int64_t lines_wrapped_at_once_at_least = 64;

}  // namespace

wrap_index::wrap_index(const code_page_map& map, const advance_table& advances)
    : map_(map), advances_(advances), breaker_(map, advances, width_) {}

void wrap_index::start_over(const piece_buffer& bytes) {
  background_.stop();
  bytes_ = &bytes;
  breaker_ = line_breaker(map_, advances_, width_);
  exact_ = {};
  island_.reset();
  grow(exact_);
}

void wrap_index::rebuild(const piece_buffer& bytes) {
  start_over(bytes);
  extend_exact(bytes.size(), std::numeric_limits<std::int64_t>::max());
}

void wrap_index::restart(const piece_buffer& bytes, std::int64_t now) {
  start_over(bytes);
  const auto deadline = std::chrono::steady_clock::now() + wrapping_at_once;
  while (!exact_.ends_text && exact_.next <= now &&
         (exact_.starts.count() < lines_wrapped_at_once_at_least ||
          std::chrono::steady_clock::now() < deadline)) {
    grow(exact_);
  }
  after_exact_grew();
  if (!complete()) start_background();
}

// The other thread gets the widths of every character measured beforehand,
// since measuring is the window's, on this thread: until they are, each
// start measures some and poll() tries again.
void wrap_index::start_background() {
  if (!advances_.measure_until(map_, std::chrono::steady_clock::now() + measuring_at_a_time))
    return;
  background_.start(*bytes_, exact_.next, map_, advances_.measured(), width_);
  stream_shift_ = 0;
  stream_changed_from_ = unchanged;
  stream_at_ = exact_.next;
}

void wrap_index::grow(line_run& run) const {
  const piece_buffer& bytes = *bytes_;
  const std::int64_t size = bytes.size();
  const std::int64_t start = run.next;
  run.starts.push_back(start);
  const wrap_step end = breaker_.step(bytes, start);
  run.read_to = std::max(run.read_to, end.read_to);
  if (end.next < size) {
    run.next = end.next;
    return;
  }
  // The empty line after a final line feed.
  if (size > start && bytes[size - 1] == '\n') run.starts.push_back(size);
  run.ends_text = true;
  run.next = run.read_to = size;
}

void wrap_index::extend_exact(std::int64_t at, std::int64_t lines) {
  if (complete()) return;
  while (!exact_.ends_text && exact_.next <= at && exact_.starts.count() < lines) grow(exact_);
  after_exact_grew();
}

// An island the frontier has reached goes: the exact lines hold its place.
void wrap_index::after_exact_grew() {
  if (complete()) {
    background_.stop();
    island_.reset();
  } else if (island_ && exact_.next >= island_->starts.at(0)) {
    island_.reset();
  }
  renumber();
}

// Where a line breaks depends on the characters up to the one that overflows
// it, which lies in the next line or the one after; and the character before
// the edit may change with it (a lead byte gains or loses its trail, a CR its
// LF). So wrapping starts again two lines before the one holding that
// character, or at a line feed before it, never before the run's first line.
// From there lines are wrapped again until one starts where an old one did
// (moved by the edit): every line after it is the old one moved. A run that
// does not reach the text's end ends where wrapping again passes its end.
void wrap_index::update_run(line_run& run, std::int64_t at, std::int64_t removed,
                            std::int64_t inserted) const {
  const piece_buffer& bytes = *bytes_;
  const std::int64_t size = bytes.size();
  const std::int64_t shift = inserted - removed;
  const std::int64_t first = run.starts.at(0);
  std::int64_t line = run.starts.find(at > first ? at - 1 : first);
  for (int back = 0; back < 2 && line > 0; ++back) {
    const std::int64_t start = run.starts.at(line);
    if (bytes[start - 1] == '\n') break;  // a line feed ends every line before it
    --line;
  }
  const std::int64_t restart = run.starts.at(line);
  std::vector<std::int64_t> fresh;
  for (std::int64_t from = restart;;) {
    const wrap_step end = breaker_.step(bytes, from);
    const std::int64_t next = end.next;
    if (next >= size) break;
    if (next >= at + inserted && next - shift > restart) {
      const std::int64_t old = next - shift;
      const std::int64_t known = run.starts.find(old);
      if (run.starts.at(known) == old) {
        run.starts.splice(line + 1, known, fresh, shift);
        if (!run.ends_text) {
          run.next += shift;
          run.read_to += shift;
        }
        return;
      }
      if (!run.ends_text && old >= run.next) {
        run.starts.splice(line + 1, run.starts.count(), fresh, 0);
        run.next = next;
        run.read_to = end.read_to;
        return;
      }
    }
    fresh.push_back(next);
    from = next;
  }
  // The empty line after a final line feed, unless it is where wrapping restarted.
  if (size > restart && bytes[size - 1] == '\n') fresh.push_back(size);
  run.starts.splice(line + 1, run.starts.count(), fresh, 0);
  run.ends_text = true;
  run.next = run.read_to = size;
}

// The other thread's lines hold for the text as long as the bytes they were
// wrapped from are the text's: an edit before the frontier moves them, an
// edit that reaches the frontier changes them from its own place on.
void wrap_index::update(const piece_buffer& bytes, std::int64_t at, std::int64_t removed,
                        std::int64_t inserted) {
  bytes_ = &bytes;
  const std::int64_t shift = inserted - removed;
  if (complete()) {
    update_run(exact_, at, removed, inserted);
    return;
  }
  const std::int64_t frontier = exact_.next;
  if (at + removed >= frontier)
    stream_changed_from_ = std::min(stream_changed_from_, at - stream_shift_);
  else
    stream_shift_ += shift;
  if (island_) {
    line_run& island = *island_;
    const std::int64_t start = island.starts.at(0);
    if (at + removed < start) {  // the byte before the island stays
      island.starts.splice(0, 0, {}, shift);
      island.next += shift;
      island.read_to += shift;
    } else if (at < start) {
      island_.reset();
    } else if (island.ends_text || at < island.read_to) {
      update_run(island, at, removed, inserted);
    }
  }
  if (at < exact_.read_to) update_run(exact_, at, removed, inserted);
  after_exact_grew();
}

bool wrap_index::poll() {
  if (complete()) return false;
  if (!background_.started()) {
    start_background();
    return false;
  }
  background_wrap::found found = background_.take();
  position_index& got = found.starts;
  const std::int64_t count = got.count();
  if (count == 0 && !found.ended) return false;
  const std::int64_t frontier = exact_.next - stream_shift_;  // in the copy's places
  std::int64_t first = 0;
  if (stream_at_ != frontier) {
    // This thread wrapped on from the frontier itself: the other thread's
    // lines go on from there when it found a line starting at the frontier.
    if (count > 0 && got.at(count - 1) < frontier && !found.ended) {
      stream_at_ = got.at(count - 1);
      return false;
    }
    const std::int64_t known = got.find(frontier);
    if (count == 0 || got.at(known) != frontier) {
      start_background();
      return false;
    }
    first = known + 1;
  }
  // A line's start holds when the bytes read to find it are unchanged: they
  // end before the next line's start and the bytes read past it.
  std::int64_t last = count - 1;
  if (stream_changed_from_ != unchanged) {
    const std::int64_t usable = stream_changed_from_ - line_breaker::lookahead;
    last = count > 0 && got.at(0) <= usable ? got.find(usable) - 1 : -1;
  }
  const bool taken = last >= first;
  if (taken) {
    got.splice(last + 1, count, {}, 0);
    got.splice(0, first, {}, 0);
    const std::int64_t next = got.at(got.count() - 1);
    got.splice(got.count() - 1, got.count(), {}, 0);
    exact_.starts.push_back(exact_.next);
    exact_.starts.append(std::move(got), stream_shift_);
    exact_.next = next + stream_shift_;
    stream_at_ = next;
    // The bytes read to find the frontier end within the frontier's line.
    exact_.read_to = breaker_.step(*bytes_, exact_.next).next + line_breaker::lookahead;
  }
  if (found.ended && stream_changed_from_ == unchanged && last == count - 1) grow(exact_);
  if (!complete() && (found.ended || last < count - 1))
    start_background();  // what is left of its lines no longer holds
  after_exact_grew();
  return taken || complete();
}

}  // namespace mosuo::field
