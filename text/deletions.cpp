#include <cstdint>

#include "text/blocks/masks.hpp"  // blocks::size
#include "text/character_marks.hpp"
#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/scan.hpp"
#include "text/stream.hpp"
#include "text/written_text.hpp"

namespace mosuo {
namespace {

// Converted as the line breaks' stream form is, for any two different
// single-byte characters.
text repeated_pair_deletion(text_view source, char first, char second, work_watch* watch) {
  return convert_whole(
      1, source,
      [&](text_view piece, bool ends, stream_state& state, char* out) {
        return active_kernels().delete_pairs(piece, first, second, ends, state.held, out);
      },
      watch);
}

// Removes the leftmost occurrence of `sub` and searches again from the start,
// until none is left, in one pass: the kept bytes form a stack that never
// holds an occurrence, so an occurrence ending at the top is the leftmost one
// of the whole working text, and removing it may let a new one form across
// the join, which the next bytes complete. Each kept byte remembers whether it
// starts a character, since that depends only on the bytes before it.
// The stack is the result itself, its room made a step ahead of the top.
// Both where no match can begin and along a long partial match, the bytes
// move a block at a time; the machine steps one byte at a time only between.
text repeated_deletion_on_stack(text_view source, const scan::matcher& pattern, work_watch* watch) {
  work_watch::part progress(watch, 1.0, source.size());
  const std::size_t m = pattern.size();
  character_marks starts_character(source.size());
  text_writer stack(source.size() + blocks::size);
  char* kept = stack.data();
  std::size_t top = 0, state = 0;
  // room for `n` more bytes on the stack and a block past them
  auto make_room = [&](std::size_t n) {
    stack.written_to(kept + top);
    stack.room(n + blocks::size);
    kept = stack.data();
  };
  auto next_is_boundary = [&] {
    return top == 0 || !second_byte_follows(starts_character[top - 1],
                                            static_cast<unsigned char>(kept[top - 1]));
  };
  // The machine's state after the stack: only the last m - 1 bytes matter,
  // and those where it stays in state 0 are passed over in bulk.
  auto state_after_stack = [&] {
    const text_view stacked(kept, top);
    std::size_t s = 0;
    for (std::size_t i = top >= m - 1 ? top - (m - 1) : 0; i < top; ++i) {
      if (s == 0 && (i = pattern.skip_to_candidate(stacked, i)) == top) break;
      s = pattern.step(s,
                       pattern.canonical(static_cast<unsigned char>(kept[i]), starts_character[i]));
    }
    return s;
  };

  std::size_t room_to = 0;   // the stack has room for what the source holds up to here
  std::size_t reported = 0;  // the bytes read that the watch was told of
  // A long partial match is walked a block at a time until a byte differs;
  // that byte and the block after it are stepped one by one before the next
  // walk, so no byte is looked at by two walks.
  std::size_t walked_to = 0;
  for (std::size_t read = 0; read < source.size();) {
    if (read >= room_to) {
      progress.passed(read - reported);
      reported = read;
      room_to = std::min(source.size(), read + text_writer::step_bytes);
      make_room(room_to - read);
    }
    if (state == 0) {  // bytes that cannot start a match move over in bulk
      // up to the step's end: a first byte last in it is taken as a start,
      // since the byte after it is not looked at
      const std::size_t candidate =
          active_kernels().copy_to_start(source.substr(0, room_to), read, pattern.start(),
                                         next_is_boundary(), kept, starts_character, top);
      top += candidate - read;
      read = candidate;
      if (read == source.size()) break;
    }
    if (state >= blocks::size && read >= walked_to) {  // a long partial match moves in bulk
      const std::size_t matched = active_kernels().copy_while_matching(
          source.substr(0, room_to), read, pattern.expected_after(state), pattern.folded(),
          next_is_boundary(), kept, starts_character, top);
      top += matched;
      read += matched;
      state += matched;
      walked_to = read + blocks::size;
      continue;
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
  stack.written_to(kept + top);
  return std::move(stack).finish();
}

// The repeated deletion, with a faster path for the pairs of single-byte
// characters.
text repeated_deletion(text_view source, text_view sub, case_sense sense, work_watch* watch) {
  if (sub.empty() || source.size() < sub.size()) return text(source);
  // two different single-byte characters that no folding makes equal to others
  const auto plain = [&](char c) {
    const unsigned char small = ascii_lower(static_cast<unsigned char>(c));
    return !is_lead_byte(static_cast<unsigned char>(c)) &&
           (sense == case_sense::exact || small < 'a' || small > 'z');
  };
  if (sub.size() == 2 && sub[0] != sub[1] && plain(sub[0]) && plain(sub[1])) {
    return repeated_pair_deletion(source, sub[0], sub[1], watch);
  }
  return repeated_deletion_on_stack(source, scan::matcher(sub, sense), watch);
}

}  // namespace

text delete_spaces(text_view source, work_watch* watch) {
  return convert_on_threads(spaces_stream, source, watch);
}

namespace {

char* spaces_piece(text_view piece, bool, stream_state&, char* out) {
  return active_kernels().write_without_spaces(piece, out);
}

// The CRs open at a piece's end wait for the next piece, which may begin with
// the LFs that delete them.
char* line_breaks_piece(text_view piece, bool ends, stream_state& state, char* out) {
  return active_kernels().delete_pairs(piece, '\r', '\n', ends, state.held, out);
}

}  // namespace

const stream_form spaces_stream = {1, spaces_piece};
const stream_form line_breaks_stream = {1, line_breaks_piece};

text delete_line_breaks(text_view source, work_watch* watch) {
  return repeated_deletion(source, "\r\n", case_sense::exact, watch);
}

text delete_tab_line_breaks(text_view source, work_watch* watch) {
  return repeated_deletion(source, "\t\r\n", case_sense::exact, watch);
}

text delete_content(text_view source, text_view content, case_sense sense, work_watch* watch) {
  return repeated_deletion(source, content, sense, watch);
}

}  // namespace mosuo
