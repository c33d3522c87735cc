#include "model/stepping.hpp"

#include <algorithm>

namespace mosuo::field {

// A byte that never leads a pair is followed by a boundary whether it is a
// character or a pair's trail byte; so is the text's start. From the nearest
// such place the characters are stepped forwards.
std::int64_t boundary_at_or_before(const text_ref& text, std::int64_t at) {
  at = std::clamp<std::int64_t>(at, 0, text.bytes.size());  // the text's end is a boundary too
  const std::int64_t known = text.boundary_before(at);
  std::int64_t start = at;
  while (start > known && may_lead(text.bytes[start - 1])) --start;
  std::int64_t boundary = start;
  while (true) {
    const std::int64_t next = boundary + code_page_character_size(text.bytes, text.map, boundary);
    if (boundary >= at || next > at) return boundary;
    boundary = next;
  }
}

std::int64_t previous_step(const text_ref& text, std::int64_t at) {
  const std::int64_t before = boundary_at_or_before(text, at - 1);  // the character before `at`
  // A CR is a character of its own, never a trail byte.
  if (text.bytes[before] == '\n' && before > 0 && text.bytes[before - 1] == '\r') return before - 1;
  return before;
}

}  // namespace mosuo::field
