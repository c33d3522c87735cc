#include <algorithm>  // min, max
#include <vector>

#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/ordered_chunks.hpp"
#include "text/stream.hpp"
#include "text/written_text.hpp"

namespace mosuo {
namespace {

// The byte list: the opening brace before the first byte, a comma between two
// bytes, also where a piece ends, and the closing brace at the end.
char* byte_list_piece(text_view piece, bool ends, stream_state& state, char* out) {
  if (!piece.empty()) {
    *out++ = state.begun ? ',' : '{';
    out = active_kernels().write_decimal_forms(piece, out) - 1;  // no comma after the last
    state.begun = true;
  }
  if (ends) {
    if (!state.begun) *out++ = '{';
    *out++ = '}';
  }
  return out;
}

// The hexadecimal dump: a space between two bytes, also where a piece ends.
char* hex_piece(text_view piece, bool, stream_state& state, char* out) {
  if (piece.empty()) return out;
  if (state.begun) *out++ = ' ';
  state.begun = true;
  return active_kernels().write_hex_forms(piece, out) - 1;  // no space after the last
}

}  // namespace

const stream_form byte_list_stream = {4, byte_list_piece};
const stream_form hex_stream = {4, hex_piece};

text to_byte_list(text_view source, work_watch* watch) {
  return convert_on_threads(byte_list_stream, source, watch);
}

text to_hex_dump(text_view source, work_watch* watch) {
  return convert_on_threads(hex_stream, source, watch);
}

namespace {

// Where the list's next stretch from `at` ends, about `step` bytes on: just
// after a comma that ends a piece, that is one at a character boundary,
// where the next piece starts afresh; the list's end when there is none. A
// byte below 0x80 is followed by a boundary, so a comma is at one when an
// even run of bytes from 0x80 stands before it.
std::size_t stretch_end(text_view list, std::size_t at, std::size_t step) {
  for (std::size_t comma = at + step; comma < list.size(); ++comma) {
    comma = list.find(',', comma);
    if (comma == text_view::npos) break;
    std::size_t high = comma;
    while (high > at && is_lead_byte(static_cast<unsigned char>(list[high - 1]))) --high;
    if ((comma - high) % 2 == 0) return comma + 1;
  }
  return list.size();
}

// Room for a stretch's bytes: each needs a digit and a comma but the last;
// the kernel writes sixteen bytes at a time.
constexpr std::size_t room_for_stretch(std::size_t bytes) {
  return bytes / 2 + 1 + 16;
}

}  // namespace

// The list is read a stretch at a time, between two looks at the watch; on
// several threads, the stretches are the chunks each converts on its own
// (text/ordered_chunks.hpp), since a piece never spans two. Each chunk costs
// a hand-over between the threads: a chunk is a megabyte of the list, or a
// thirty-second of a shorter one, which the threads still share evenly.
text from_byte_list(text_view source, work_watch* watch) {
  const std::size_t step = std::max<std::size_t>(1, std::min(work_watch::step, smallest_part()));
  if (parts_for(source.size()) >= 2) {
    constexpr std::size_t largest_chunk = std::size_t{1} << 20;
    const std::size_t chunk = std::max(step, std::min(largest_chunk, source.size() / 32));
    std::vector<std::size_t> cuts{0};
    std::size_t longest = 0;
    while (cuts.back() < source.size()) {
      cuts.push_back(stretch_end(source, cuts.back(), chunk));
      longest = std::max(longest, cuts.back() - cuts[cuts.size() - 2]);
    }
    return join_in_order(
        source, cuts, room_for_stretch(longest), room_for_stretch(source.size()),
        [](std::size_t, text_view stretch, char* out) {
          bool ended = false;
          char* const end = active_kernels().read_byte_list(stretch, out, ended);
          return converted_chunk{end, ended};
        },
        watch);
  }
  work_watch::part progress(watch, 1.0, source.size());
  // the room is made a stretch ahead (written_text.hpp)
  text_writer out(room_for_stretch(source.size()));
  for (std::size_t at = 0;;) {
    const std::size_t stretch = stretch_end(source, at, step);
    bool ended = false;
    out.written_to(active_kernels().read_byte_list(
        source.substr(at, stretch - at), out.room(room_for_stretch(stretch - at)), ended));
    if (ended || stretch == source.size()) break;
    progress.passed(stretch - at);
    at = stretch;
  }
  return std::move(out).finish();
}

namespace {

char* upper_case_piece(text_view piece, bool, stream_state&, char* out) {
  active_kernels().write_upper_case(piece, out);
  return out + piece.size();
}
char* lower_case_piece(text_view piece, bool, stream_state&, char* out) {
  active_kernels().write_lower_case(piece, out);
  return out + piece.size();
}

}  // namespace

const stream_form upper_case_stream = {1, upper_case_piece};
const stream_form lower_case_stream = {1, lower_case_piece};

text to_upper_case(text_view source, work_watch* watch) {
  return convert_on_threads(upper_case_stream, source, watch);
}
text to_lower_case(text_view source, work_watch* watch) {
  return convert_on_threads(lower_case_stream, source, watch);
}

namespace {

char* full_width_piece(text_view piece, bool, stream_state&, char* out) {
  return active_kernels().write_full_width_normalised(piece, out);
}

}  // namespace

const stream_form full_width_stream = {1, full_width_piece};

text normalise_full_width(text_view source, work_watch* watch) {
  return convert_on_threads(full_width_stream, source, watch);
}

}  // namespace mosuo
