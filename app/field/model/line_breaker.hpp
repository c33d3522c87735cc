// Where a visual line of a field ends for a given width. A line ends after a
// line feed (of CR LF or alone); within a line it breaks at the last break
// opportunity that fits (after white space, beside Chinese characters), and
// anywhere inside a run wider than the field. White space hangs past the
// line's end, up to a few field widths. Every line holds at least one
// character. Where a line ends is decided by its bytes and those up to the
// character that overflows it, which is in the next line or starts the one
// after; so wrapping may go on from any line's start, on any thread that has
// the text and the widths to itself.
#pragma once

#include <array>
#include <cstdint>

#include "model/advance_table.hpp"
#include "model/code_page_map.hpp"
#include "model/piece_buffer.hpp"

namespace mosuo::field {

// Whether a line may break between two characters of these kinds.
constexpr bool breaks_between(break_kind before, break_kind after) {
  if (after == break_kind::space || after == break_kind::closing) return false;
  if (before == break_kind::space) return true;
  if (before == break_kind::opening) return false;
  return before == break_kind::ideographic || after == break_kind::ideographic;
}

// One line wrapped: where the line after it starts, and how far the bytes
// were read to find that out; an edit at or past `read_to` leaves it so.
struct wrap_step {
  std::int64_t next;     // the next line's start, or the text's size
  std::int64_t read_to;  // the bytes read end before this place
};

class line_breaker {
 public:
  // Bytes read from the start of the character that overflows a line.
  static constexpr std::int64_t lookahead = 2;

  line_breaker(const code_page_map& map, const advance_table& advances, advance width);

  advance width() const { return width_; }
  const advance_table& advances() const { return *advances_; }

  // Wraps the visual line starting at `start`.
  wrap_step step(const piece_buffer& bytes, std::int64_t start) const;
  // The start of the visual line after the one starting at `start`, or the
  // text's size when the text ends first.
  std::int64_t next_start(const piece_buffer& bytes, std::int64_t start) const {
    return step(bytes, start).next;
  }

 private:
  const code_page_map* map_;
  const advance_table* advances_;
  advance width_;
  // The width of each byte that, alone, offers no break on either side of it
  // in a run of such bytes (letters, digits, most signs); 0 for any other.
  std::array<advance, 256> plain_widths_{};
};

}  // namespace mosuo::field
