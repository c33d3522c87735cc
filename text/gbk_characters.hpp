// Characters as code page 936 reads them, which the text fields step by and
// screen readers count: a lead byte 81 to FE followed by a trail byte 40 to
// 7E or 80 to FE is one character; every other byte is one of its own (a
// byte the code page rejects stands alone). The commands step by the wider
// rule of text.hpp, which takes any byte from 0x80 with the byte after it.
#pragma once

#include <cstddef>

#include "text/text.hpp"

namespace mosuo {

constexpr bool is_gbk_lead(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}
constexpr bool is_gbk_trail(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// What the bytes counted so far leave to the next ones.
struct gbk_walk {
  bool first_is_trail = false;  // the next byte is the trail of a pair begun before it
  bool after_cr = false;        // the byte before the next is a CR
};

struct gbk_count {
  std::size_t characters = 0;   // the bytes that start a character
  std::size_t line_breaks = 0;  // the LFs right after a CR: CR LF pairs
};

// Counts the characters that start in `bytes` and the CR LF pairs whose LF
// lies in it, from where `walk` stands; `next` is the byte after `bytes`, or
// -1 where the text ends there. The walk goes on to that byte. At the
// processor's widest vector level.
gbk_count count_gbk_characters(text_view bytes, int next, gbk_walk& walk);

}  // namespace mosuo
