// Which byte starts each visual line of a field for a given width (where a
// line ends is line_breaker's). A new text is wrapped at once for its first
// lines only, the rest on another thread, so that a text of a gigabyte is
// shown as soon as its first screen is wrapped. Until the rest is done the
// lines are known from the start up to a frontier, and their count beyond
// it is estimated from the lines before it. A caller who needs a line or a
// place beyond the frontier wraps it first, an explicit step: just past the
// frontier, on from it; further on, as an island of lines wrapped from a
// line feed (or another character boundary) before the place. An island
// takes the numbers the estimate gives its place, or the last numbers when
// it reaches the text's end, so that the last line is always where the
// count says. The lines of the frontier line on, and so their numbers, may
// change whenever the frontier moves on or an island is wrapped; once the
// other thread is done, every line is exact. The queries change nothing:
// asked about a line that is not wrapped, they answer from what is known.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "model/advance_table.hpp"
#include "model/background_wrap.hpp"
#include "model/code_page_map.hpp"
#include "model/line_breaker.hpp"
#include "model/piece_buffer.hpp"
#include "model/position_index.hpp"

namespace mosuo::field {

class wrap_index {
 public:
  // Bytes wrapped at once for a new text at most: thousands of lines, in a
  // millisecond or two once the characters' widths are known (until then,
  // a few screens' lines and what a few milliseconds wrap).
  static constexpr std::int64_t wrapped_at_once = 256 * 1024;

  wrap_index(const code_page_map& map, const advance_table& advances);

  // The width lines are wrapped to, in 1/64 pixel; rebuild() or restart()
  // after a change.
  void set_width(advance width) { width_ = width; }
  advance width() const { return width_; }

  // Wraps the whole of `bytes` now. The index reads `bytes` from now on, and
  // is told of each edit through update().
  void rebuild(const piece_buffer& bytes);
  // Wraps the lines of the first `now` bytes now, or those that a few
  // milliseconds wrap beyond the first few screens, and the rest on another
  // thread, ending any wrapping of a text before.
  void restart(const piece_buffer& bytes, std::int64_t now = wrapped_at_once);
  // After `removed` bytes at `at` were replaced by `inserted` bytes.
  void update(const piece_buffer& bytes, std::int64_t at, std::int64_t removed,
              std::int64_t inserted);
  // Before the text is replaced whole: the other thread lets go of it, so
  // that the old value moves out uncopied. restart() follows.
  void stop_background() { background_.stop(); }
  // Takes in the lines the other thread has wrapped since. True when lines
  // beyond the frontier may have changed their numbers.
  bool poll();
  // Whether every line is known exactly.
  bool complete() const { return exact_.ends_text; }

  // Wraps what is not known yet of a line, or of the line that holds a
  // place, so that the queries answer exactly there: where it starts and
  // where it ends. An island wrapped for one may take the place of the
  // island of another.
  void wrap_line(std::int64_t line);
  void wrap_place(std::int64_t at);
  bool knows_line(std::int64_t line) const;
  bool knows_place(std::int64_t at) const;

  // Estimated while the index is not complete.
  std::int64_t line_count() const { return complete() ? exact_.starts.count() : count_; }
  // Where a line starts; a line not wrapped yet starts where the last line
  // known before it ends, and one past the last line at the text's end.
  std::int64_t line_start(std::int64_t line) const;
  // The end of a line's bytes: the next line's start, or the text's end.
  std::int64_t line_end(std::int64_t line, std::int64_t size) const {
    return line + 1 < line_count() ? line_start(line + 1) : size;
  }
  // The line that holds the place `at`; a place where a line starts belongs
  // to that line. A place not wrapped yet gets the line the estimate gives it.
  std::int64_t line_of(std::int64_t at) const;

  std::int64_t memory() const;

 private:
  // Consecutive lines: where each starts, and where the one after the last
  // does; an edit at or past `read_to` leaves them as they are.
  struct line_run {
    position_index starts;
    std::int64_t next = 0;  // the next line's start, while the run does not end the text
    std::int64_t read_to = 0;
    bool ends_text = false;  // the last line ends the text
  };

  void start_over(const piece_buffer& bytes);
  void start_background();
  void grow(line_run& run) const;
  void update_run(line_run& run, std::int64_t at, std::int64_t removed,
                  std::int64_t inserted) const;
  // Wraps on from the frontier until it is past `at`, or `lines` lines are
  // known, or the text ends.
  void extend_exact(std::int64_t at, std::int64_t lines);
  void after_exact_grew();
  // Wraps an island around `at`, holding `line` when it is given.
  void wrap_island(std::int64_t at, std::optional<std::int64_t> line);
  std::int64_t island_restart(std::int64_t at, std::int64_t reach) const;
  std::optional<std::int64_t> island_start(std::int64_t line) const;
  std::optional<std::int64_t> island_line(std::int64_t at) const;
  std::int64_t estimated_place(std::int64_t line) const;
  // Lines per byte before the frontier, and so the lines between two places.
  std::int64_t estimated_lines(std::int64_t from, std::int64_t to) const;
  void renumber();

  const code_page_map& map_;
  const advance_table& advances_;
  advance width_ = 100 * pixel;
  line_breaker breaker_;
  const piece_buffer* bytes_ = nullptr;

  // What is known of the lines. Wrapping more of them moves the frontier,
  // islands and the estimate, not what the lines are.
  line_run exact_;  // from the text's start; `next` is the frontier
  std::optional<line_run> island_;
  std::int64_t island_first_ = 0;  // the number of the island's first line
  std::int64_t count_ = 1;

  // The other thread wraps a copy of the text from the frontier it had:
  // its places plus `stream_shift_` are the text's, short of the first
  // place in the copy that edits have changed since.
  background_wrap background_;
  static constexpr std::int64_t unchanged = std::numeric_limits<std::int64_t>::max();
  std::int64_t stream_shift_ = 0;
  std::int64_t stream_changed_from_ = unchanged;
  std::int64_t stream_at_ = 0;  // the last line start it gave that was looked at, in its places
};

}  // namespace mosuo::field
