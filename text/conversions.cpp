#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/stream.hpp"

namespace mosuo {
namespace {

// The byte list: the opening brace before the first byte, a comma between two
// bytes, also where a block ends, and the closing brace at the end.
char* byte_list_block(text_view block, bool ends, stream_state& state, char* out) {
  if (!block.empty()) {
    *out++ = state.begun ? ',' : '{';
    out = active_kernels().write_decimal_forms(block, out) - 1;  // no comma after the last
    state.begun = true;
  }
  if (ends) {
    if (!state.begun) *out++ = '{';
    *out++ = '}';
  }
  return out;
}

// The hexadecimal dump: a space between two bytes, also where a block ends.
char* hex_block(text_view block, bool, stream_state& state, char* out) {
  if (block.empty()) return out;
  if (state.begun) *out++ = ' ';
  state.begun = true;
  return active_kernels().write_hex_forms(block, out) - 1;  // no space after the last
}

}  // namespace

const stream_form byte_list_stream = {4, byte_list_block};
const stream_form hex_stream = {4, hex_block};

text to_byte_list(text_view source) {
  return convert_whole(byte_list_stream, source);
}

text to_hex_dump(text_view source) {
  return convert_whole(hex_stream, source);
}

text from_byte_list(text_view source) {
  // each byte needs a digit and a comma but the last; the kernel writes
  // sixteen bytes at a time. The room is made at once: its zeros are a pass
  // over half the list's length.
  text out(source.size() / 2 + 1 + 16, '\0');
  out.resize(
      static_cast<std::size_t>(active_kernels().read_byte_list(source, out.data()) - out.data()));
  return out;
}

namespace {

char* upper_case_block(text_view block, bool, stream_state&, char* out) {
  active_kernels().write_upper_case(block, out);
  return out + block.size();
}
char* lower_case_block(text_view block, bool, stream_state&, char* out) {
  active_kernels().write_lower_case(block, out);
  return out + block.size();
}

}  // namespace

const stream_form upper_case_stream = {1, upper_case_block};
const stream_form lower_case_stream = {1, lower_case_block};

text to_upper_case(text_view source) {
  return convert_whole(upper_case_stream, source);
}
text to_lower_case(text_view source) {
  return convert_whole(lower_case_stream, source);
}

namespace {

char* full_width_block(text_view block, bool, stream_state&, char* out) {
  return active_kernels().write_full_width_normalised(block, out);
}

}  // namespace

const stream_form full_width_stream = {1, full_width_block};

text normalise_full_width(text_view source) {
  return convert_whole(full_width_stream, source);
}

}  // namespace mosuo
