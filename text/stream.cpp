#include "text/stream.hpp"

#include <algorithm>  // clamp, min, max

#include "text/bytes.hpp"  // text_size
#include "text/ordered_chunks.hpp"
#include "text/scan.hpp"  // boundary_tracker

namespace mosuo {

std::size_t whole_characters(text_view bytes) {
  // only the run of bytes >= 0x80 at the end is looked at
  return scan::boundary_tracker(bytes, 0).at(bytes.size()) ? bytes.size() : bytes.size() - 1;
}

text convert_on_threads(const stream_form& form, text_view source, work_watch* watch) {
  if (parts_for(source.size()) < 2) return convert_whole(form, source, watch);
  // A chunk's output, a megabyte at most, fits in a thread's second-level
  // cache; each chunk costs a hand-over between the threads, which at 64 KiB
  // made the byte list on two threads three times slower than on one. A text
  // of a few megabytes still gets a few dozen chunks, so that the threads
  // share it evenly and a stop is seen soon.
  constexpr std::size_t chunk_output = std::size_t{1} << 20;
  const std::size_t largest = std::min(chunk_output / form.bytes_per_byte, source.size() / 32);
  const std::size_t chunk =
      std::clamp<std::size_t>(smallest_part(), 2, std::max<std::size_t>(largest, 2));
  const std::vector<std::size_t> cuts = character_cuts(source, chunk);
  return join_in_order(
      source, cuts, stream_room(form.bytes_per_byte, chunk, {}),
      stream_room(form.bytes_per_byte, source.size(), {}),
      [&](std::size_t k, text_view piece, char* out) {
        stream_state state{.begun = cuts[k] > 0};
        return converted_chunk{form.convert(piece, k + 2 == cuts.size(), state, out)};
      },
      watch);
}

text_view text_stream::convert(std::string_view piece, bool last) {
  if (done_) return {};
  const std::size_t size = text_size(piece);
  if (size < piece.size()) last = true;
  text_view rest = piece.substr(0, size);

  // room for the waiting lead byte's character and for the rest, each a piece
  const std::size_t room = stream_room(form_.bytes_per_byte, 2, state_) +
                           stream_room(form_.bytes_per_byte, rest.size(), state_);
  if (out_.size() < room) out_.resize(room);
  char* const start = out_.data();
  char* out = start;
  if (lead_waits_ && !rest.empty()) {
    const char character[2] = {lead_, rest[0]};
    out = form_.convert({character, 2}, last && rest.size() == 1, state_, out);
    lead_waits_ = false;
    rest.remove_prefix(1);
    if (rest.empty() && last) done_ = true;
  }
  if (!done_ && last) {
    // a lead byte still waiting is a lone lead byte at the end of the text
    out = form_.convert(lead_waits_ ? text_view(&lead_, 1) : rest, true, state_, out);
    done_ = true;
  } else if (!done_ && !rest.empty()) {
    const std::size_t whole = whole_characters(rest);
    out = form_.convert(rest.substr(0, whole), false, state_, out);
    if (whole < rest.size()) {
      lead_ = rest[whole];
      lead_waits_ = true;
    }
  }
  return {start, static_cast<std::size_t>(out - start)};
}

}  // namespace mosuo
