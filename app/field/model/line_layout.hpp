// One visual line of a field as it is drawn: where each character sits and
// how wide it is, measured as wrapping measures it, so that painting, the
// caret and the mouse agree with the line's breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "model/advance_table.hpp"
#include "model/field_document.hpp"

namespace mosuo::field {

enum class cell_kind : std::uint8_t {
  character,   // drawn as itself or, where no font can be trusted to, as a mark
  tab,         // blank up to the next tab stop
  line_break,  // CR LF or a lone LF: blank, no width
};

// The room one character takes on its line.
struct character_cell {
  std::int64_t at;  // its first byte
  int length;       // bytes
  unsigned code;    // the byte, or the pair's index (lead << 8 | trail)
  cell_kind kind;
  advance x;  // from the line's start
  advance width;
  bool operator==(const character_cell&) const = default;
};

struct line_layout {
  std::int64_t line = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool ends_with_break = false;  // a line feed, not wrapping, ends it
  std::vector<character_cell> cells;
  advance content_end = 0;  // after the last character, before the line break

  // Where the place `at` is drawn: the start of the first cell at or after
  // it, or the content's end.
  advance x_of(std::int64_t at) const;
  // The width of the character that starts at `at`; 0 where none does.
  advance width_at(std::int64_t at) const;
  // The place nearest to `x`: before a character up to its middle, after it
  // from there on; never past the line break.
  std::int64_t place_at(advance x) const;
};

line_layout lay_out_line(const field_document& document, std::int64_t line);

// The visual line the caret at `at` is drawn on: where a wrapped line ends
// and the next begins, the caret shows at the end of the first when
// `at_line_end` and at the start of the second otherwise.
std::int64_t caret_line_of(const field_document& document, std::int64_t at, bool at_line_end);

}  // namespace mosuo::field
