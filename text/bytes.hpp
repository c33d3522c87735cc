// Texts from bytes, and the rules of full-width forms and number blanks that
// the commands' kernels read byte lists by.
#pragma once

#include <cstdint>
#include <span>

#include "text/text.hpp"

namespace mosuo {

// How many bytes from the start make a text: those before the first zero
// byte, or all of them.
std::size_t text_size(std::string_view bytes);

// The bytes before the first zero byte, or all of them; no code page check,
// so a lead byte at the end stays. A byte string given up by its owner is cut
// in place, without a copy.
text bytes_to_text(std::span<const std::uint8_t> bytes);
text bytes_to_text(std::string raw);

// The single byte a two-byte character folds to, or 0 when it stays.
unsigned char full_width_single_byte(unsigned char lead, unsigned char second);

// The white space skipped before a number: space, TAB, LF, VT, FF, CR.
constexpr bool is_number_blank(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

}  // namespace mosuo
