// The block masks of processors without vector instructions: eight bytes at
// a time in a word.
#pragma once

#include <cstdint>

#include "text/blocks/masks.hpp"
#include "text/machine_words.hpp"

namespace mosuo::blocks {

// One bit for each byte of a word whose high bit is set, byte k to bit k.
constexpr std::uint64_t gather(std::uint64_t high_bits) {
  return ((high_bits >> 7) * 0x0102040810204080) >> 56;
}

// Exactly the bytes of `word` equal to `byte`, as high bits.
constexpr std::uint64_t equal_bytes(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = word ^ (machine_words::ones * byte);
  return ~(((x & low7) + low7) | x) & machine_words::highs;
}

// The bytes of `word` from `low` to `high`, as high bits: the bytes below
// 0x80 and those from 0x80, each a range of seven-bit values.
constexpr std::uint64_t in_range_bytes(std::uint64_t word, unsigned char low, unsigned char high) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  std::uint64_t in = 0;
  if (low < 0x80) in |= machine_words::in_range(word & low7, low, high < 0x80 ? high : 0x7F) & ~word;
  if (high >= 0x80) {
    in |= machine_words::in_range(word & low7, static_cast<unsigned char>(low < 0x80 ? 0 : low & 0x7F),
                          high & 0x7F) &
          word;
  }
  return in & machine_words::highs;
}

// A block of bytes and its masks: which bytes are high, which equal a byte,
// which lie in a range (from `low` to `high`, low <= high); and the block
// written whole, without some bytes, or with some bytes changed.
struct portable_block {
  // Each mask costs a pass over the words: kernels ask for few.
  static constexpr bool cheap_masks = false;
  // Kept bytes are packed one by one.
  static constexpr bool packs_at_once = false;
  // A scan for one byte does better with the library's memchr.
  static constexpr bool finds_slower_than_memchr = true;

  const char* bytes;
  std::uint64_t high = 0;

  explicit portable_block(const char* p) : bytes(p) {
    for (int k = 0; k < 8; ++k) high |= gather(word(k) & machine_words::highs) << (8 * k);
  }
  std::uint64_t equal(unsigned char byte) const {
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k) mask |= gather(equal_bytes(word(k), byte)) << (8 * k);
    return mask;
  }
  std::uint64_t between(unsigned char low, unsigned char high) const {
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k) mask |= gather(in_range_bytes(word(k), low, high)) << (8 * k);
    return mask;
  }

  void write(char* out) const { std::memcpy(out, bytes, size); }
  char* write_kept(std::uint64_t keep, char* out) const {
    return write_kept_one_by_one(bytes, keep, out);
  }
  // The block with `bits` flipped in its bytes from `low` to `high`, but not
  // in those of `except`.
  void write_flipped_between(unsigned char low, unsigned char high, std::uint64_t except,
                             unsigned char bits, char* out) const {
    for (int k = 0; k < 8; ++k) {
      const std::uint64_t w = word(k);
      const std::uint64_t chosen =
          in_range_bytes(w, low, high) & ~(spread_bits[(except >> (8 * k)) & 0xFF] << 7);
      machine_words::store(out + 8 * k, w ^ ((chosen >> 7) * bits));
    }
  }

  std::uint64_t word(int k) const { return machine_words::load(bytes + 8 * k); }
};

}  // namespace mosuo::blocks
