// Which byte starts each visual line of a field for a given width. A line
// ends after a line feed (of CR LF or alone); within a line it breaks at the
// last break opportunity that fits (after white space, beside Chinese
// characters), and anywhere inside a run wider than the field. White space
// hangs past the line's end, up to a few field widths. Every line holds at
// least one character.
#pragma once

#include <array>
#include <cstdint>

#include "model/advance_table.hpp"
#include "model/code_page_map.hpp"
#include "model/gap_buffer.hpp"
#include "model/position_index.hpp"

namespace mosuo::field {

// Whether a line may break between two characters of these kinds.
constexpr bool breaks_between(break_kind before, break_kind after) {
  if (after == break_kind::space || after == break_kind::closing) return false;
  if (before == break_kind::space) return true;
  if (before == break_kind::opening) return false;
  return before == break_kind::ideographic || after == break_kind::ideographic;
}

class wrap_index {
 public:
  wrap_index(const code_page_map& map, const advance_table& advances)
      : map_(map), advances_(advances) {}

  // The width lines are wrapped to, in 1/64 pixel; rebuild() after a change.
  void set_width(advance width) { width_ = width; }
  advance width() const { return width_; }

  void rebuild(const gap_buffer& bytes);
  // After `removed` bytes at `at` were replaced by `inserted` bytes.
  void update(const gap_buffer& bytes, std::int64_t at, std::int64_t removed,
              std::int64_t inserted);

  std::int64_t line_count() const { return starts_.count(); }
  std::int64_t line_start(std::int64_t line) const { return starts_.at(line); }
  // The end of a line's bytes: the next line's start, or the text's end.
  std::int64_t line_end(std::int64_t line, std::int64_t size) const {
    return line + 1 < line_count() ? starts_.at(line + 1) : size;
  }
  // The line that holds the place `at`; a place where a line starts belongs
  // to that line.
  std::int64_t line_of(std::int64_t at) const { return starts_.find(at); }

  // The start of the visual line after the one starting at `start`, or the
  // text's size when the text ends first.
  std::int64_t next_line_start(const gap_buffer& bytes, std::int64_t start) const;

  std::int64_t memory() const { return starts_.memory(); }

 private:
  const code_page_map& map_;
  const advance_table& advances_;
  advance width_ = 100 * pixel;
  position_index starts_;
  // The width of each byte that, alone, offers no break on either side of it
  // in a run of such bytes (letters, digits, most signs); 0 for any other.
  std::array<advance, 256> plain_widths_{};
};

}  // namespace mosuo::field
