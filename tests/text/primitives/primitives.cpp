/*
 * Implements the 1-based text primitives over the core's scan::matcher, which finds a sub-text at
 * character boundaries from a 0-based start. Each function converts its position with scan_start
 * or by subtracting 1, and clamps or rejects values out of range up front. The results are built
 * as new texts by copying the gaps between matches. text_remove_spaces hands the whole text to
 * convert_whole with spaces_stream.
 */
#include "primitives/primitives.hpp"

#include <algorithm>  // std::clamp

#include "text/scan.hpp"
#include "text/stream.hpp"  // spaces_stream

namespace mosuo {
namespace {

// A 1-based start position as a 0-based scan start; below 1 counts as 1.
std::size_t scan_start(position start) {
  // Start 0 or -5 gives 0; start 3 gives 2.
  return start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
}

}  // namespace

position text_length(text_view t) {
  return static_cast<position>(t.size());
}

text text_middle(text_view t, position pos, position count) {
  const position n = text_length(t);
  const position p = pos - 1;
  // Count is trimmed to the bytes left: "abcde" with pos 4 and count 10 gives "de".
  if (p < 0 || p >= n || count <= 0) return {};
  return text(
      t.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(std::min(count, n - p))));
}

position text_find(text_view t, text_view sub, position start, case_sense sense) {
  const std::size_t s = scan_start(start);
  // This test runs before the empty-sub case, so an empty sub-text in an empty text gives -1.
  if (s >= t.size()) return -1;
  if (sub.empty()) return 1;
  const std::size_t hit = scan::matcher(sub, sense).find(t, s);
  return hit == scan::not_found ? -1 : static_cast<position>(hit) + 1;
}

text text_replace_range(text_view t, position pos, position count, text_view replacement) {
  const position n = text_length(t);
  // Both are clamped: "abc" with pos 5 and count 2 gives p = 3 and k = 0, so the replacement is
  // appended at the end.
  const position p = std::clamp<position>(pos - 1, 0, n);
  const position k = std::clamp<position>(count, 0, n - p);
  text result;
  result.reserve(static_cast<std::size_t>(n - k) + replacement.size());
  result.append(t.substr(0, static_cast<std::size_t>(p)));
  result.append(replacement);
  result.append(t.substr(static_cast<std::size_t>(p + k)));
  return result;
}

text text_replace_all(text_view t, text_view sub, text_view replacement, position start,
                      case_sense sense) {
  const std::size_t s = scan_start(start);
  if (t.empty() || sub.empty() || s >= t.size()) return text(t);
  const scan::matcher sub_text(sub, sense);
  text result;
  result.reserve(t.size());
  std::size_t copied = 0;
  for (std::size_t hit = sub_text.find(t, s); hit != scan::not_found;
       hit = sub_text.find(t, copied)) {
    result.append(t.substr(copied, hit - copied));
    result.append(replacement);
    copied = hit + sub.size();
  }
  result.append(t.substr(copied));
  return result;
}

text_list text_split(text_view t, text_view delimiter) {
  if (t.empty()) return {};
  if (delimiter.empty()) return {text(t)};
  const scan::matcher delimiters(delimiter, case_sense::exact);
  text_list pieces;
  std::size_t piece_start = 0;
  for (std::size_t hit = delimiters.find(t, 0); hit != scan::not_found;
       hit = delimiters.find(t, piece_start)) {
    pieces.emplace_back(t.substr(piece_start, hit - piece_start));
    piece_start = hit + delimiter.size();
  }
  // A trailing delimiter leaves piece_start at the end and adds no piece: "a,b," gives {"a","b"},
  // while ",a" gives {"","a"}.
  if (piece_start < t.size()) pieces.emplace_back(t.substr(piece_start));
  return pieces;
}

text text_remove_spaces(text_view t) {
  return convert_whole(spaces_stream, t);
}

bool text_equal(text_view a, text_view b) {
  return a == b;
}

}  // namespace mosuo
