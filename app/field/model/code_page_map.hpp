// What each byte and byte pair of the code page is to a text field: the
// UTF-16 unit it is drawn as, or none, and how a line may break around it.
// The window fills it once from the code page converter; the field's model
// only reads it, so the model needs no converter and tests use a fixed map.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mosuo::field {

// How a character takes part in line breaking.
enum class break_kind : std::uint8_t {
  ordinary,     // no break opportunity beside it (letters, digits, ASCII signs)
  space,        // a line may break after it; it hangs past the line's end
  ideographic,  // a line may break before and after it
  opening,      // no break after it (an opening bracket or quote)
  closing,      // no break before it (a closing bracket, a comma, a full stop)
  line_feed,    // ends the line
};

struct code_page_map {
  // A byte as a character of its own; 0 where the byte is no character alone.
  std::array<char16_t, 256> single_unit{};
  std::array<break_kind, 256> single_kind{};
  // A lead byte and its trail byte, at index lead << 8 | trail; 0 where the
  // code page has no such character.
  std::vector<char16_t> pair_unit = std::vector<char16_t>(65536);
  std::vector<break_kind> pair_kind = std::vector<break_kind>(65536);

  // Whether the pairs are exactly GBK's (a lead byte 81 to FE before a trail
  // byte 40 to 7E or 80 to FE), as has_gbk_pairs() finds where the map is
  // made: then the core's kernels count its characters.
  bool gbk_pairs = false;

  static constexpr unsigned pair_index(unsigned char lead, unsigned char trail) {
    return static_cast<unsigned>(lead) << 8 | trail;
  }
  bool is_pair(unsigned char lead, unsigned char trail) const {
    return pair_unit[pair_index(lead, trail)] != 0;
  }
};

bool has_gbk_pairs(const code_page_map& map);

// Whether a byte can start a double-byte character of any code page of this
// family. Any other byte stands alone, so the place after it is always a
// character boundary.
constexpr bool may_lead(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

}  // namespace mosuo::field
