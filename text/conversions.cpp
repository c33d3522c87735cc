#include "text/blocks/masks.hpp"  // blocks::size
#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/stream.hpp"
#include "text/written_text.hpp"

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

// A whole text is one block that ends it.
text convert_whole(const stream_form& form, text_view source) {
  stream_state state;
  return written_text(stream_room(form, source.size(), state),
                      [&](char* out) { return form.convert(source, true, state, out); });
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
  // sixteen bytes at a time
  return written_text(source.size() / 2 + 1 + 16,
                      [&](char* out) { return active_kernels().read_byte_list(source, out); });
}

namespace {

text convert_case(text_view source, void (*write_case)(text_view, char*)) {
  // room for the last block written whole
  return written_text(source.size() + blocks::size, [&](char* out) {
    write_case(source, out);
    return out + source.size();
  });
}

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
  return convert_case(source, active_kernels().write_upper_case);
}
text to_lower_case(text_view source) {
  return convert_case(source, active_kernels().write_lower_case);
}

namespace {

char* full_width_block(text_view block, bool, stream_state&, char* out) {
  return active_kernels().write_full_width_normalised(block, out);
}

}  // namespace

const stream_form full_width_stream = {1, full_width_block};

text normalise_full_width(text_view source) {
  // room for the last block written whole
  return written_text(source.size() + blocks::size, [&](char* out) {
    return active_kernels().write_full_width_normalised(source, out);
  });
}

}  // namespace mosuo
