// A line of a text hashed sixteen bytes at a time: each two words (eight
// bytes each) are multiplied into 128 bits, whose halves are folded into one
// word by exclusive or, the running hash taking part in every product. Fast
// for lines of any length, and every bit of every byte reaches the result.
#pragma once

#include <cstdint>
#include <cstring>  // memcpy

#include "text/text.hpp"
#include "text/words.hpp"

namespace mosuo::line_hash {

__extension__ using wide = unsigned __int128;  // GCC and Clang on 64-bit processors

constexpr std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  const wide product = static_cast<wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Odd constants with their bits well spread (from splitmix64).
constexpr std::uint64_t k0 = 0x9E3779B97F4A7C15, k1 = 0xBF58476D1CE4E5B9, k2 = 0x94D049BB133111EB;

// Every byte of a word from 0x40 to 0x5F as the byte 0x20 above it, in five
// operations a word: each ASCII capital as its small letter, wherever it
// stands, and @ and the signs from [ to _ as those above them ([ as {). The
// folded comparison folds only capitals at character boundaries, but lines it
// calls equal are equal here too, which is all a hash needs; lines that only
// this folding makes equal (丄 and 乤, 81 41 and 81 61; [a] and {a}) cost one
// more comparison, which tells them apart.
constexpr std::uint64_t lower_all(std::uint64_t word) {
  constexpr std::uint64_t bit6 = 0x4040404040404040;
  return word | (word & ~(word >> 1) & bit6) >> 1;  // bit 6 without bit 7 sets bit 5
}

// The `count` bytes at `at` (1 to 8) as a word, the bytes beyond it zero,
// reading only bytes of `text`: most lines have eight bytes of the text after
// their start, and the others eight before their end.
inline std::uint64_t tail(text_view text, std::size_t at, std::size_t count) {
  if (text.size() - at >= 8) {
    return words::load(text.data() + at) & (~std::uint64_t{0} >> (64 - 8 * count));
  }
  if (at + count >= 8) return words::load(text.data() + at + count - 8) >> (64 - 8 * count);
  char bytes[8] = {};
  std::memcpy(bytes, text.data() + at, count);
  return words::load(bytes);
}

// The hash of the `length` bytes at `start` of `text`; with `Folded`, of
// their letters in small case.
template <bool Folded>
std::uint64_t hash(text_view text, std::size_t start, std::size_t length) {
  auto canonical = [](std::uint64_t word) { return Folded ? lower_all(word) : word; };
  const char* p = text.data() + start;
  std::uint64_t h = length * k0;
  std::size_t left = length;
  for (; left >= 16; p += 16, left -= 16) {
    h = mix(canonical(words::load(p)) ^ k1, canonical(words::load(p + 8)) ^ h);
  }
  const std::size_t at = static_cast<std::size_t>(p - text.data());
  std::uint64_t a = 0, b = 0;
  if (left > 8) {
    a = canonical(words::load(p));
    b = canonical(tail(text, at + 8, left - 8));
  } else if (left > 0) {
    a = canonical(tail(text, at, left));
  }
  return mix(mix(a ^ k1, b ^ h) ^ k2, k0);
}

}  // namespace mosuo::line_hash
