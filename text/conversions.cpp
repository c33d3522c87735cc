#include <algorithm>  // std::copy
#include <array>
#include <cstdint>
#include <cstring>  // memcpy

#include "text/blocks.hpp"  // blocks::size
#include "text/bytes.hpp"
#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/scan.hpp"
#include "text/stream.hpp"
#include "text/written_text.hpp"

namespace mosuo {
namespace {

// The written form of each byte value followed by its separator, at most
// four characters, so that one four-byte store writes it.
struct byte_form {
  char chars[4];
  std::uint8_t size;  // with the separator
};

template <char Separator>
constexpr std::array<byte_form, 256> decimal_forms = [] {
  std::array<byte_form, 256> forms{};
  for (int v = 0; v < 256; ++v) {
    byte_form& f = forms[v];
    if (v >= 100) f.chars[f.size++] = static_cast<char>('0' + v / 100);
    if (v >= 10) f.chars[f.size++] = static_cast<char>('0' + v / 10 % 10);
    f.chars[f.size++] = static_cast<char>('0' + v % 10);
    f.chars[f.size++] = Separator;
  }
  return forms;
}();

template <char Separator>
constexpr std::array<byte_form, 256> hex_forms = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<byte_form, 256> forms{};
  for (int v = 0; v < 256; ++v) {
    byte_form& f = forms[v];
    if (v >= 16) f.chars[f.size++] = digits[v / 16];  // no leading zero
    f.chars[f.size++] = digits[v % 16];
    f.chars[f.size++] = Separator;
  }
  return forms;
}();

// Each byte's form with its separator, written at `p`; returns the end, past
// the separator after the last form. Each store writes four bytes, the next
// overwriting what lies past the form, so `p` needs four bytes of room a byte.
char* write_forms(text_view source, const std::array<byte_form, 256>& forms, char* p) {
  for (const char byte : source) {
    const byte_form& f = forms[static_cast<unsigned char>(byte)];
    std::memcpy(p, f.chars, sizeof f.chars);
    p += f.size;
  }
  return p;
}

// The byte list: the opening brace before the first byte, a comma between two
// bytes, also where a block ends, and the closing brace at the end.
char* byte_list_block(text_view block, bool ends, stream_state& state, char* out) {
  if (!block.empty()) {
    *out++ = state.begun ? ',' : '{';
    out = write_forms(block, decimal_forms<','>, out) - 1;  // no comma after the last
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
  return write_forms(block, hex_forms<' '>, out) - 1;  // no space after the last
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

namespace {

// Reads one piece of a byte list as the leading decimal number of its
// full-width-folded text: blanks, an optional sign, digits, wrapping modulo
// 2^32. Fed one folded character at a time.
class number_reader {
 public:
  void feed(unsigned char c) {
    switch (phase_) {
      case phase::blanks:
        if (is_number_blank(c)) return;
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          phase_ = phase::digits;
          return;
        }
        [[fallthrough]];
      case phase::digits:
        if (c >= '0' && c <= '9') {
          value_ = value_ * 10 + (c - '0');
          phase_ = phase::digits;
        } else {
          phase_ = phase::done;
        }
        return;
      case phase::done:
        return;
    }
  }
  // The common case first: a digit, where one may stand.
  void feed_digit(unsigned digit) {
    if (phase_ == phase::done) return;
    value_ = value_ * 10 + digit;
    phase_ = phase::digits;
  }
  void feed_other_character() { phase_ = phase::done; }
  std::uint8_t byte() const { return static_cast<std::uint8_t>(negative_ ? 0u - value_ : value_); }

 private:
  enum class phase { blanks, digits, done };
  phase phase_ = phase::blanks;
  bool negative_ = false;
  std::uint32_t value_ = 0;
};

}  // namespace

// Every brace anywhere goes; the rest splits at commas into pieces, each the
// byte of its leading number; the text ends at the first zero byte. One pass:
// removing braces and splitting at commas keep every other character where
// character stepping found it.
text from_byte_list(text_view source) {
  text out;
  out.reserve(source.size() / 2 + 1);  // each byte needs a digit and a comma but the last
  number_reader piece;
  bool piece_open = false;  // bytes after the last comma, braces aside
  for (std::size_t i = 0; i < source.size(); ++i) {
    const auto c = static_cast<unsigned char>(source[i]);
    if (static_cast<unsigned>(c - '0') < 10) {  // the most common by far
      piece.feed_digit(c - '0');
      piece_open = true;
      continue;
    }
    if (c == '{' || c == '}') continue;
    if (c == ',') {
      if (piece.byte() == 0) return out;
      out.push_back(static_cast<char>(piece.byte()));
      piece = {};
      piece_open = false;
      continue;
    }
    piece_open = true;
    if (!is_lead_byte(c)) {
      piece.feed(c);
    } else if (character_width(source, i) == 2) {
      const unsigned char single =
          full_width_single_byte(c, static_cast<unsigned char>(source[++i]));
      single ? piece.feed(single) : piece.feed_other_character();
    }  // a lone lead byte at the end folds to nothing
  }
  if (piece_open && piece.byte() != 0) out.push_back(static_cast<char>(piece.byte()));
  return out;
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

// Hands the normalised text to `emit` in pieces. One pass does what replacing
// each of the three characters in turn does: a two-byte character becoming
// one byte leaves every later boundary in place.
template <typename Emit>
void normalise_full_width_pieces(text_view source, Emit emit) {
  scan::boundary_tracker boundaries(source, 0);
  std::size_t copied = 0;
  for (std::size_t pos = 0;;) {
    const std::size_t c = scan::find_byte(source, pos, 0xA3);
    if (c + 1 >= source.size()) break;
    if (!boundaries.at(c)) {
      pos = c + 1;
      continue;
    }
    pos = c + 2;
    boundaries.restart_at(pos);
    char ascii = 0;
    switch (static_cast<unsigned char>(source[c + 1])) {
      case 0xFB:
        ascii = '{';
        break;
      case 0xFD:
        ascii = '}';
        break;
      case 0xAC:
        ascii = ',';
        break;
      default:
        continue;
    }
    emit(source.substr(copied, c - copied));
    emit(text_view(&ascii, 1));
    copied = pos;
  }
  emit(source.substr(copied));
}

char* full_width_block(text_view block, bool, stream_state&, char* out) {
  normalise_full_width_pieces(
      block, [&](text_view piece) { out = std::copy(piece.begin(), piece.end(), out); });
  return out;
}

}  // namespace

const stream_form full_width_stream = {1, full_width_block};

text normalise_full_width(text_view source) {
  text out;
  out.reserve(source.size());
  normalise_full_width_pieces(source, [&](text_view piece) { out.append(piece); });
  return out;
}

}  // namespace mosuo
