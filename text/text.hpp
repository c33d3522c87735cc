// The two value types of the core and the character-stepping rule they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mosuo {

// A text value: GBK (code page 936) bytes, never a zero byte. Lengths and
// positions count bytes; positions are 1-based. Positions are 64-bit so that a
// text of any size can be addressed; within 32 bits they clamp exactly as the
// program's rules say.
using text = std::string;
using text_view = std::string_view;
using text_list = std::vector<text>;
using position = std::int64_t;

// A byte sequence: a counted run of bytes that may hold zero bytes.
using byte_sequence = std::vector<std::uint8_t>;

// Character stepping: any byte >= 0x80 met at a character boundary is a lead
// byte and takes the byte after it with it, whatever that byte is. No code
// page table is consulted.
constexpr bool is_lead_byte(unsigned char byte) {
  return byte >= 0x80;
}

// How letters compare, the check box "区分大小写": ticked, exactly; unticked,
// with the ASCII capitals that stand as single-byte characters read as their
// small letters. Double-byte characters always compare exactly.
enum class case_sense { exact, ascii_folded };

// The folded comparison folds only the ASCII capitals, and only where they
// stand as single-byte characters.
constexpr bool is_ascii_upper(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z';
}
constexpr unsigned char ascii_lower(unsigned char byte) {
  return is_ascii_upper(byte) ? static_cast<unsigned char>(byte + 0x20) : byte;
}

}  // namespace mosuo
