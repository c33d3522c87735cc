// The commands whose result depends on each character alone, and the
// deletion of line breaks, converted a piece at a time, so that a text of any
// size passes through bounded memory. Cut at character boundaries into pieces,
// each converted with the state the pieces before it left, a text gives
// exactly the bytes of the whole-text command: the same characters meet the
// same rule, and the state carries the only things a piece cannot see, whether
// a byte came before it, and the CRs at the end of the pieces before that an
// LF may still delete. Those wait as a count and need room only when they are
// written, so only a run of CRs as long as the text needs room as large.
#pragma once

#include <cstddef>
#include <utility>  // move

#include "text/blocks/masks.hpp"  // blocks::size
#include "text/text.hpp"
#include "text/work_watch.hpp"
#include "text/written_text.hpp"

namespace mosuo {

// What the pieces before leave to the next.
struct stream_state {
  bool begun = false;  // a byte is converted: the next starts with a separator
  // Output bytes held back, that a later piece writes or drops: the CRs at
  // the end of a piece that LFs in the next may delete.
  std::size_t held = 0;
};

// How a command converts one piece of its text.
struct stream_form {
  std::size_t bytes_per_byte;  // output bytes for an input byte, at most
  // Writes the conversion of `piece`, which starts and ends at character
  // boundaries or at the text's end, at `out` and returns the end of it.
  // `ends` is true for the piece the text ends with, which may be empty.
  // `out` has room for stream_room(bytes_per_byte, piece.size(), state)
  // bytes.
  char* (*convert)(text_view piece, bool ends, stream_state& state, char* out);
};

// Room for a piece's output: its bytes, the byte list's braces, the bytes
// held back before it, and a block of 64 bytes that the block paths write
// whole past the end.
constexpr std::size_t stream_room(std::size_t bytes_per_byte, std::size_t piece_size,
                                  const stream_state& state) {
  return bytes_per_byte * piece_size + 2 + state.held + blocks::size;
}

// How many bytes from the start of `bytes`, which starts at a character
// boundary, end at one: all of them but a lead byte whose second byte is
// still to come.
std::size_t whole_characters(text_view bytes);

// A whole text converted as one stream, a step at a time into the result,
// each step's room made just before it is written (text/written_text.hpp):
// the same bytes as converting it as one piece that ends it. `convert` is a
// stream form's, with `bytes_per_byte` its bound.
// A watch is told of each step and may stop the conversion there.
template <typename Convert>
text convert_whole(std::size_t bytes_per_byte, text_view source, Convert&& convert,
                   work_watch* watch = nullptr) {
  work_watch::part progress(watch, 1.0, source.size());
  stream_state state;
  text_writer out(stream_room(bytes_per_byte, source.size(), state));
  const std::size_t step = text_writer::step_bytes / bytes_per_byte;
  for (;;) {
    const bool ends = source.size() <= step;
    const text_view piece =
        ends ? source : source.substr(0, whole_characters(source.substr(0, step)));
    const std::size_t room = stream_room(bytes_per_byte, piece.size(), state);
    out.written_to(convert(piece, ends, state, out.room(room)));
    if (ends) return std::move(out).finish();
    source.remove_prefix(piece.size());
    progress.passed(piece.size());
  }
}
inline text convert_whole(const stream_form& form, text_view source, work_watch* watch = nullptr) {
  return convert_whole(form.bytes_per_byte, source, form.convert, watch);
}

// The same bytes as convert_whole, the text cut into chunks that the pool's
// threads convert at once and joined in order (text/ordered_chunks.hpp): for
// the forms whose pieces carry nothing to the next but whether a byte came
// before, which each chunk knows from where it starts. A short text, or one
// thread, is converted as a whole.
text convert_on_threads(const stream_form& form, text_view source, work_watch* watch = nullptr);

// A command's input as it arrives, in pieces cut anywhere, converted piece by
// piece: a lead byte at the end of a piece waits for its second byte. The text
// ends at the input's first zero byte, where the conversion is done.
class text_stream {
 public:
  explicit text_stream(const stream_form& form) : form_(form) {}

  // The output for the next piece; `last` when no input follows it. The view
  // is valid until the next call.
  text_view convert(std::string_view piece, bool last);
  // The text has ended: what follows is not converted.
  bool done() const { return done_; }

 private:
  const stream_form& form_;
  stream_state state_;
  bool done_ = false;
  bool lead_waits_ = false;
  char lead_ = 0;
  text out_;  // as large as the largest piece needed, and kept
};

// The commands that stream (panel_commands.hpp names each row's form).
extern const stream_form spaces_stream;
extern const stream_form line_breaks_stream;
extern const stream_form byte_list_stream;
extern const stream_form hex_stream;
extern const stream_form upper_case_stream;
extern const stream_form lower_case_stream;
extern const stream_form full_width_stream;

}  // namespace mosuo
