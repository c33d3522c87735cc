// The characters that the deletion of repeated characters has met so far, by
// key: a single-byte character's is its byte, a double-byte character's its
// two bytes read as a 16-bit number, lead byte low. Ignoring case marks both
// cases of a letter, so no lookup folds. The kernels look up whole blocks:
// where a byte shuffle reads a table, in the bits of the keys; elsewhere in a
// second table, of the keys of the two bytes at any character's start: for a
// double-byte character its own key, for a single-byte one its byte with the
// byte after it, so that one lookup answers for two single-byte characters in
// a row, a byte a key, so that the lookup is one load.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "text/text.hpp"  // case_sense, is_ascii_upper

namespace mosuo {

class characters_met {
 public:
  explicit characters_met(case_sense sense) : folded_(sense == case_sense::ascii_folded) {}

  static unsigned key(const char* bytes) {
    return static_cast<unsigned char>(bytes[0]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[1])) << 8;
  }
  bool met(unsigned key) const { return bits_[key / 64] >> (key % 64) & 1; }
  // Not 0 if a character at `bytes` is new: a double-byte character, or a
  // single-byte one and, if the byte after it is one too, that character.
  // Only once the lookups are prepared.
  std::uint8_t any_new(const char* bytes) const { return new_starts_[key(bytes)]; }
  // Made when the first block is looked up whole: a short text never needs it.
  void prepare_lookups() {
    if (!new_starts_.empty()) return;
    new_starts_.resize(0x10000);
    for (unsigned k = 0; k < 0x10000; ++k) refresh(k);
  }

  // Whether the character is new; it is met from now on.
  bool add_single(unsigned char byte) {
    if (met(byte)) return false;
    meet_single(byte);
    if (folded_ && (is_ascii_upper(byte) || is_ascii_upper(byte ^ 0x20))) meet_single(byte ^ 0x20);
    return true;
  }
  bool add_pair(const char* bytes) {
    const unsigned k = key(bytes);
    if (met(k)) return false;
    meet(k);
    if (!new_starts_.empty()) new_starts_[k] = 0;
    return true;
  }

 private:
  void meet(unsigned key) { bits_[key / 64] |= std::uint64_t{1} << (key % 64); }
  bool single_is_new(unsigned byte) const { return byte < 0x80 && !met(byte); }
  void refresh(unsigned k) {
    const unsigned first = k & 0xFF, second = k >> 8;
    new_starts_[k] = first >= 0x80 ? !met(k) : single_is_new(first) || single_is_new(second);
  }
  void meet_single(unsigned byte) {
    meet(byte);
    if (new_starts_.empty()) return;
    // the keys that start with it or have it second
    for (unsigned other = 0; other < 0x100; ++other) {
      refresh(byte | other << 8);
      refresh(other | byte << 8);
    }
  }

  bool folded_;
  std::array<std::uint64_t, 0x10000 / 64> bits_{};
  std::vector<std::uint8_t> new_starts_;  // not 0 while a character of the key is new
};

}  // namespace mosuo
