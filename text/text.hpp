// The two value types of the core and the character-stepping rule they share.
#pragma once

#include <cstddef>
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

// The rule as one step: whether the byte after `byte` is the second byte of a
// character, given whether `byte` stands at a boundary. Without a branch, for
// byte loops over text too mixed to predict.
constexpr bool second_byte_follows(bool at_boundary, unsigned char byte) {
  return at_boundary & is_lead_byte(byte);
}

// The bytes of the character at boundary `at` of `t` by the commands' rule:
// 2 for a lead byte, 1 for any other byte and for a lone lead byte at the
// end. (The fields show characters by the code page's rule instead.)
constexpr std::size_t commands_character_size(text_view t, std::size_t at) {
  return second_byte_follows(true, static_cast<unsigned char>(t[at])) && at + 1 < t.size() ? 2 : 1;
}

// The characters of a text from its first byte, each a view of one or two
// bytes.
class characters {
 public:
  explicit characters(text_view t) : text_(t) {}

  class iterator {
   public:
    iterator(text_view t, std::size_t at) : text_(t), at_(at) {}
    text_view operator*() const {
      return {text_.data() + at_, commands_character_size(text_, at_)};
    }
    // A branch, not arithmetic: the next position then does not wait for the
    // byte to be read, and runs of single-byte characters predict well.
    iterator& operator++() {
      if (commands_character_size(text_, at_) == 2) {
        at_ += 2;
      } else {
        at_ += 1;
      }
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    text_view text_;
    std::size_t at_;
  };

  iterator begin() const { return {text_, 0}; }
  iterator end() const { return {text_, text_.size()}; }

 private:
  text_view text_;
};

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
