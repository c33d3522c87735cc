#include <cstdint>

#include "text/blocks/masks.hpp"  // blocks::size
#include "text/character_marks.hpp"
#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/primitives.hpp"
#include "text/scan.hpp"
#include "text/stream.hpp"
#include "text/written_text.hpp"

namespace mosuo {
namespace {

text repeated_pair_deletion(text_view source, char first, char second) {
  return written_text(source.size() + blocks::size, [&](char* kept) {
    std::size_t held = 0;
    return active_kernels().delete_pairs(source, first, second, true, held, kept);
  });
}

// Removes the leftmost occurrence of `sub` and searches again from the start,
// until none is left, in one pass: the kept bytes form a stack that never
// holds an occurrence, so an occurrence ending at the top is the leftmost one
// of the whole working text, and removing it may let a new one form across
// the join, which the next bytes complete. Each kept byte remembers whether it
// starts a character, since that depends only on the bytes before it.
// The kept bytes are written at `kept`, which has room for the source and a
// block past it; returns their end.
char* repeated_deletion_into(text_view source, const scan::matcher& pattern, char* kept) {
  const std::size_t m = pattern.size();
  character_marks starts_character(source.size());
  std::size_t top = 0, state = 0;
  auto next_is_boundary = [&] {
    return top == 0 || !second_byte_follows(starts_character[top - 1],
                                            static_cast<unsigned char>(kept[top - 1]));
  };
  // The machine's state after the stack: only the last m - 1 bytes matter.
  auto state_after_stack = [&] {
    std::size_t s = 0;
    for (std::size_t i = top >= m - 1 ? top - (m - 1) : 0; i < top; ++i) {
      s = pattern.step(s,
                       pattern.canonical(static_cast<unsigned char>(kept[i]), starts_character[i]));
    }
    return s;
  };

  for (std::size_t read = 0; read < source.size();) {
    if (state == 0) {  // bytes that cannot start a match move over in bulk
      const std::size_t candidate = active_kernels().copy_to_start(
          source, read, pattern.start(), next_is_boundary(), kept, starts_character, top);
      top += candidate - read;
      read = candidate;
      if (read == source.size()) break;
    }
    const auto byte = static_cast<unsigned char>(source[read++]);
    const bool boundary = next_is_boundary();
    kept[top] = static_cast<char>(byte);
    starts_character.set(top++, boundary);
    state = pattern.step(state, pattern.canonical(byte, boundary));
    if (state == m) {
      if (starts_character[top - m]) {
        top -= m;
        state = state_after_stack();
      } else {
        state = pattern.after_match();
      }
    }
  }
  return kept + top;
}

// The repeated deletion, with a faster path for the pairs of single-byte
// characters.
text repeated_deletion(text_view source, text_view sub, case_sense sense) {
  if (sub.empty() || source.size() < sub.size()) return text(source);
  // two different single-byte characters that no folding makes equal to others
  const auto plain = [&](char c) {
    const unsigned char small = ascii_lower(static_cast<unsigned char>(c));
    return !is_lead_byte(static_cast<unsigned char>(c)) &&
           (sense == case_sense::exact || small < 'a' || small > 'z');
  };
  if (sub.size() == 2 && sub[0] != sub[1] && plain(sub[0]) && plain(sub[1])) {
    return repeated_pair_deletion(source, sub[0], sub[1]);
  }
  return written_text(source.size() + blocks::size, [&](char* kept) {
    return repeated_deletion_into(source, scan::matcher(sub, sense), kept);
  });
}

}  // namespace

text delete_spaces(text_view source) {
  return text_remove_spaces(source);
}

namespace {

char* spaces_block(text_view block, bool, stream_state&, char* out) {
  return active_kernels().write_without_spaces(block, out);
}

// The CRs open at a block's end wait for the next block, which may begin with
// the LFs that delete them.
char* line_breaks_block(text_view block, bool ends, stream_state& state, char* out) {
  return active_kernels().delete_pairs(block, '\r', '\n', ends, state.held, out);
}

}  // namespace

const stream_form spaces_stream = {1, spaces_block};
const stream_form line_breaks_stream = {1, line_breaks_block};

text delete_line_breaks(text_view source) {
  return repeated_deletion(source, "\r\n", case_sense::exact);
}

text delete_tab_line_breaks(text_view source) {
  return repeated_deletion(source, "\t\r\n", case_sense::exact);
}

text delete_content(text_view source, text_view content, case_sense sense) {
  return repeated_deletion(source, content, sense);
}

}  // namespace mosuo
