// Character stepping over a field's bytes by the code page: a lead byte and a
// trail byte that the code page accepts as a pair are one character; every
// other byte is a character of its own (a byte the code page rejects is shown
// as a mark of its hex digits and stepped over alone). The caret also takes
// CR LF as one step, so it never stands between the two.
#pragma once

#include <cstdint>
#include <functional>

#include "model/code_page_map.hpp"
#include "model/piece_buffer.hpp"

namespace mosuo::field {

// A text and what the model knows of it: `boundary_before(at)` gives a
// character boundary at or before `at`, so that stepping backwards starts
// near instead of at the text's start. Without an index, 0 always serves.
struct text_ref {
  const piece_buffer& bytes;
  const code_page_map& map;
  std::function<std::int64_t(std::int64_t)> boundary_before = [](std::int64_t) {
    return std::int64_t{0};
  };
};

// The bytes of the character at a boundary `at` (inside the text) by the
// code page's rule, which the field shows: 2 for a pair it maps, else 1.
// (The commands step by their own rule: text/text.hpp.)
inline int code_page_character_size(const piece_buffer& bytes, const code_page_map& map,
                                    std::int64_t at) {
  return at + 1 < bytes.size() && map.is_pair(bytes[at], bytes[at + 1]) ? 2 : 1;
}

inline bool is_cr_lf(const piece_buffer& bytes, std::int64_t at) {
  return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
}

// The caret's next place after the boundary `at` (at < size).
inline std::int64_t next_step(const text_ref& text, std::int64_t at) {
  return at + (is_cr_lf(text.bytes, at) ? 2 : code_page_character_size(text.bytes, text.map, at));
}

// The character boundary that is `at` or the nearest before it; a place past
// the text's end gives its end, one before its start the start.
std::int64_t boundary_at_or_before(const text_ref& text, std::int64_t at);

// The caret's place before the boundary `at` (at > 0).
std::int64_t previous_step(const text_ref& text, std::int64_t at);

}  // namespace mosuo::field
