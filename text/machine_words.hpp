// Eight bytes at a time in a machine word: the word-level tests the fast
// paths use. Each mask has the high bit set in the bytes that pass.
#pragma once

#include <bit>  // std::endian
#include <cstdint>
#include <cstring>  // memcpy

namespace mosuo::machine_words {

constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t highs = 0x8080808080808080;

// Words are read and written in little-endian order on every processor, so
// byte k of the text is byte k of the word, and its mask bit comes before
// those of the bytes after it.
constexpr std::uint64_t little_endian(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
  return word;
}

inline std::uint64_t load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return little_endian(word);
}
inline void store(char* p, std::uint64_t word) {
  word = little_endian(word);
  std::memcpy(p, &word, 8);
}

// Zero bytes of `word`; exact up to the first zero byte.
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
  return (word - ones) & ~word & highs;
}

// For a word of bytes below 0x80: the bytes from `low` to `high`.
constexpr std::uint64_t in_range(std::uint64_t word, unsigned char low, unsigned char high) {
  return (word + ones * (0x80 - low)) & ~(word + ones * (0x7F - high)) & highs;
}

}  // namespace mosuo::machine_words
