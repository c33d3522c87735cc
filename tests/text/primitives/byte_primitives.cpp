/*
 * Implements the byte, integer and conversion primitives declared in the header as plain reference
 * code. Numbers print through std::to_chars, and hexadecimal is upper-cased afterwards.
 * text_to_int first folds full-width forms to single bytes, so full-width digits, signs and spaces
 * parse like ASCII ones. Indexed byte access goes through element_check, which reports a 1-based
 * index out of range through fatal before any byte is touched.
 */
#include "primitives/byte_primitives.hpp"

#include <charconv>  // to_chars

#include "text/fatal.hpp"

namespace mosuo {

byte_sequence text_to_bytes(text_view t) {
  return byte_sequence(t.begin(), t.end());
}

position bytes_length(const byte_sequence& b) {
  return static_cast<position>(b.size());
}

namespace {

// The digits of a number in base 10 or 16, small letters past 9, no leading
// zeros.
template <typename Number>
text digits_in_base(Number n, int base) {
  // The longest output is 11 characters ("-2147483648"), and unsigned hexadecimal needs at most 8,
  // so to_chars always fits.
  char digits[16];  // 32 bits in either base, with a sign
  const auto end = std::to_chars(digits, digits + sizeof digits, n, base).ptr;
  return text(digits, end);
}

}  // namespace

text int_to_text(std::int32_t n) {
  return digits_in_base(n, 10);
}
text int_to_text(std::uint8_t byte) {
  return digits_in_base(static_cast<unsigned>(byte), 10);
}

text int_to_hex(std::int32_t n) {
  // Read as unsigned 32 bits, a negative number prints as its two's complement: -1 gives
  // "ffffffff", upper-cased to "FFFFFFFF".
  text digits = digits_in_base(static_cast<std::uint32_t>(n), 16);
  // to_chars writes small letters past 9; only those are shifted to capitals, and digits stay.
  for (char& c : digits) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  return digits;
}

text fold_full_width(text_view t) {
  text result;
  result.reserve(t.size());
  for (const text_view character : characters(t)) {
    const auto first = static_cast<unsigned char>(character[0]);
    // For a two-byte character, full_width_single_byte yields 0 when there is no single-byte form,
    // and then both bytes are copied unchanged.
    if (character.size() == 2) {
      const unsigned char single =
          full_width_single_byte(first, static_cast<unsigned char>(character[1]));
      if (single) {
        result.push_back(static_cast<char>(single));
      } else {
        result.append(character);
      }
    } else if (!is_lead_byte(first)) {  // a lone lead byte at the end is dropped
      result.push_back(character[0]);
    }
  }
  return result;
}

std::int32_t text_to_int(text_view t) {
  const text u = fold_full_width(t);
  std::size_t i = 0;
  while (i < u.size() && is_number_blank(static_cast<unsigned char>(u[i]))) ++i;
  // Only one sign is taken, so in "--5" the second '-' stops the digit loop and the result is 0.
  const bool negative = i < u.size() && u[i] == '-';
  if (i < u.size() && (u[i] == '-' || u[i] == '+')) ++i;
  std::uint32_t value = 0;  // unsigned, so the wrap-around is defined
  for (; i < u.size() && u[i] >= '0' && u[i] <= '9'; ++i) {
    // Digits past the range wrap: "4294967297" leaves 1.
    value = value * 10 + static_cast<std::uint32_t>(u[i] - '0');
  }
  // 0u - value negates modulo 2^32; an unsigned 0x80000000 from "2147483648" casts to INT32_MIN.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

text text_concat(std::initializer_list<text_view> parts) {
  std::size_t size = 0;
  // Sizes are summed first so that one reserve covers every append.
  for (text_view part : parts) size += part.size();
  text result;
  result.reserve(size);
  for (text_view part : parts) result.append(part);
  return result;
}

byte_sequence bytes_concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::size_t size = 0;
  for (auto part : parts) size += part.size();
  byte_sequence result;
  result.reserve(size);
  for (auto part : parts) result.insert(result.end(), part.begin(), part.end());
  return result;
}

void element_check(position index, position count) {
  // The below-1 test comes first, so index -1 against count 0 reports index_below_one.
  if (index < 1) fatal(fatal_reason::element_index, index_below_one);
  if (index > count) fatal(fatal_reason::element_index, index_past_end);
}

std::uint8_t bytes_get(const byte_sequence& b, position i) {
  element_check(i, bytes_length(b));
  return b[static_cast<std::size_t>(i - 1)];
}

void bytes_set(byte_sequence& b, position i, std::int32_t value) {
  element_check(i, bytes_length(b));
  // low_byte keeps n & 0xFF, e.g. -191 stores 65.
  b[static_cast<std::size_t>(i - 1)] = low_byte(value);
}

}  // namespace mosuo
