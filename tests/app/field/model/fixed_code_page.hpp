// A fixed code page map and advance table for the model's tests, and a
// document over them: GBK's shape (lead bytes 81 to FE, trail bytes 40 to 7E
// and 80 to FE) with a hole of rejected pairs (A2 A0 to A2 AF), so that tests
// need no converter; and the map without the hole, whose characters the
// core's kernels count as the real code page's.
#pragma once

#include <string>

#include "model/advance_table.hpp"
#include "model/code_page_map.hpp"
#include "model/field_document.hpp"

namespace mosuo::field::testing {

inline bool is_rejected_pair(unsigned lead, unsigned trail) {
  return lead == 0xA2 && trail >= 0xA0 && trail <= 0xAF;
}

inline code_page_map make_test_map(bool with_hole = true) {
  code_page_map map;
  for (unsigned byte = 1; byte < 0x80; ++byte) {
    map.single_unit[byte] = static_cast<char16_t>(byte);
    map.single_kind[byte] = break_kind::ordinary;
  }
  map.single_kind[' '] = map.single_kind['\t'] = break_kind::space;
  map.single_kind['\n'] = break_kind::line_feed;
  map.single_kind['('] = break_kind::opening;
  map.single_kind[')'] = map.single_kind[','] = break_kind::closing;
  map.single_unit[0x80] = u'\u20AC';
  map.single_unit[0xFF] = u'\uF8F5';
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F || (with_hole && is_rejected_pair(lead, trail))) continue;
      const unsigned index = code_page_map::pair_index(static_cast<unsigned char>(lead),
                                                       static_cast<unsigned char>(trail));
      map.pair_unit[index] = static_cast<char16_t>(0x4E00 + index % 0x5000);
      map.pair_kind[index] =
          lead >= 0xA1 && lead <= 0xA9 ? break_kind::closing : break_kind::ideographic;
    }
  }
  map.pair_kind[code_page_map::pair_index(0xA1, 0xA1)] = break_kind::space;  // full-width space
  map.gbk_pairs = has_gbk_pairs(map);
  return map;
}

// Every single byte 8 px wide, a space 4 px, a pair 16 px, tab stops 40 px apart.
inline advance_table make_test_advances() {
  return advance_table([](unsigned char byte) { return byte == ' ' ? 4 * pixel : 8 * pixel; },
                       [](unsigned) { return 16 * pixel; }, 40 * pixel);
}

// A field's document over that map and those advances.
struct document_fixture {
  code_page_map map = make_test_map();
  advance_table advances = make_test_advances();
  field_document document{map, advances};
};

inline std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 15];
    out += ' ';
  }
  return out;
}

}  // namespace mosuo::field::testing
