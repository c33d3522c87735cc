#include "text/bytes.hpp"

#include <algorithm>  // std::min

namespace mosuo {

// A text ends before the first zero byte of the bytes it is made from.
std::size_t text_size(std::string_view bytes) {
  return std::min(bytes.find('\0'), bytes.size());
}

text bytes_to_text(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text(raw.substr(0, text_size(raw)));
}

text bytes_to_text(std::string raw) {
  raw.resize(text_size(raw));
  return raw;
}

unsigned char full_width_single_byte(unsigned char lead, unsigned char second) {
  if (lead == 0xA1) {
    switch (second) {
      case 0xA1:
        return ' ';  // ideographic space
      case 0xAB:
        return '~';  // full-width tilde
      case 0xEE:     // white star
      case 0xEF:
        return '*';  // black star
      default:
        return 0;
    }
  }
  if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) return second - 0x80;
  return 0;
}

}  // namespace mosuo
