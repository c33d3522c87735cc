/*
 * Lays out one visual line by walking its bytes from the wrap index's start for that line to its
 * end, turning each character into a cell placed at the running x. The position queries x_of,
 * width_at and place_at scan those cells in order, so their cost grows with the line's length.
 * caret_line_of settles which of two visual lines a wrap point belongs to.
 */
#include "model/line_layout.hpp"

namespace mosuo::field {

line_layout lay_out_line(const field_document& document, std::int64_t line) {
  const piece_buffer& bytes = document.bytes();
  line_layout layout;
  layout.line = line;
  layout.start = document.lines().line_start(line);
  layout.end = document.lines().line_end(line, bytes.size());
  advance x = 0;
  for (std::int64_t at = layout.start; at < layout.end;) {
    const unsigned char byte = bytes[at];
    if (byte == '\n' || is_cr_lf(bytes, at)) {
      const int length = byte == '\n' ? 1 : 2;
      // A line break cell has no width and changes neither x nor content_end, so content_end stays
      // at the right edge of the last character.
      layout.cells.push_back({at, length, byte, cell_kind::line_break, x, 0});
      layout.ends_with_break = true;
      at += length;
      continue;
    }
    const auto [length, code, width] =
        measure_character(bytes, bytes.size(), at, x, document.map(), document.advances());
    // Only a single byte can be a tab; a pair's index is never taken for one.
    const cell_kind kind = length == 1 && code == '\t' ? cell_kind::tab : cell_kind::character;
    layout.cells.push_back({at, length, code, kind, x, width});
    x += width;
    layout.content_end = x;
    at += length;
  }
  return layout;
}

advance line_layout::x_of(std::int64_t at) const {
  for (const character_cell& cell : cells)
    if (cell.at >= at) return cell.x;
  return content_end;
}

advance line_layout::width_at(std::int64_t at) const {
  for (const character_cell& cell : cells)
    if (cell.at == at) return cell.width;
  return 0;
}

std::int64_t line_layout::place_at(advance x) const {
  for (const character_cell& cell : cells)
    if (cell.kind == cell_kind::line_break || x < cell.x + cell.width / 2) return cell.at;
  return end;
}

std::int64_t caret_line_of(const field_document& document, std::int64_t at, bool at_line_end) {
  const wrap_index& lines = document.lines();
  const std::int64_t line = lines.line_of(at);
  // A place at the start of a wrapped line is also the end of the line above, but only when the
  // byte before it is not a LF. A hard break (LF alone or the end of CR LF) gives the caret no
  // place on the line above.
  if (at_line_end && line > 0 && lines.line_start(line) == at && document.bytes()[at - 1] != '\n')
    return line - 1;
  return line;
}

}  // namespace mosuo::field
