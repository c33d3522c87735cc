// A line of a text hashed sixteen bytes at a time: each two words (eight
// bytes each) are multiplied into 128 bits, whose halves are folded into one
// word by exclusive or, the running hash taking part in every product. Fast
// for lines of any length, and every bit of every byte reaches the result.
// Ignoring case, the hash reads a line as the folded comparison does, never
// more loosely: a looser hash would give many different lines one hash (丄
// and 乤 in every order, 81 41 and 81 61), and the table of lines met would
// compare each with all the others.
#pragma once

#include <algorithm>  // std::min
#include <cstdint>
#include <cstring>  // memcpy, memset

#include "text/blocks.hpp"
#include "text/machine_words.hpp"
#include "text/text.hpp"

namespace mosuo::line_hash {

__extension__ using wide = unsigned __int128;  // GCC and Clang on 64-bit processors

constexpr std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  const wide product = static_cast<wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Odd constants with their bits well spread (from splitmix64).
constexpr std::uint64_t k0 = 0x9E3779B97F4A7C15, k1 = 0xBF58476D1CE4E5B9, k2 = 0x94D049BB133111EB;

// Every ASCII capital of a word as its small letter.
constexpr std::uint64_t lower_capitals(std::uint64_t word) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t capitals = machine_words::in_range(word & low7, 'A', 'Z') & ~word;
  return word | capitals >> 2;  // a capital's high bit, 0x80, to its 0x20
}

// The `count` bytes at `at` (1 to 8) as a word, the bytes beyond it zero,
// reading only bytes of `text`: most lines have eight bytes of the text after
// their start, and the others eight before their end.
inline std::uint64_t tail(text_view text, std::size_t at, std::size_t count) {
  if (text.size() - at >= 8) {
    return machine_words::load(text.data() + at) & (~std::uint64_t{0} >> (64 - 8 * count));
  }
  if (at + count >= 8) return machine_words::load(text.data() + at + count - 8) >> (64 - 8 * count);
  char bytes[8] = {};
  std::memcpy(bytes, text.data() + at, count);
  return machine_words::load(bytes);
}

// The words of the `length` bytes at `start` of `text`, each made canonical,
// mixed two at a time; the last one or two words, their bytes beyond the line
// zero, go into the final product.
template <typename Canonical>
std::uint64_t mix_words(text_view text, std::size_t start, std::size_t length,
                        Canonical canonical) {
  std::uint64_t h = length * k0;
  const char* p = text.data() + start;
  std::size_t left = length;
  for (; left >= 16; p += 16, left -= 16) {
    h = mix(canonical(machine_words::load(p)) ^ k1, canonical(machine_words::load(p + 8)) ^ h);
  }
  const std::size_t at = static_cast<std::size_t>(p - text.data());
  const std::uint64_t a = left > 8 ? machine_words::load(p) : left > 0 ? tail(text, at, left) : 0;
  const std::uint64_t b = left > 8 ? tail(text, at + 8, left - 8) : 0;
  return mix(canonical(a) ^ k1, canonical(b) ^ h ^ k2);
}

// The same, ignoring case, for a line that may have second bytes below 0x80:
// a capital that starts a character reads as its small letter, but one that
// is a second byte stays. The line's first byte starts a character, and which
// bytes are second bytes is found 64 bytes at a time, as the blocks step; a
// block that would reach past the text is read from a copy.
inline std::uint64_t mix_stepped_words(text_view text, std::size_t start, std::size_t length) {
  std::uint64_t h = length * k0, a = 0, b = 0;
  bool first_is_second_byte = false;
  for (std::size_t at = start, end = start + length; at < end; at += blocks::size) {
    char padded[blocks::size];
    const char* bytes = text.data() + at;
    if (text.size() - at < blocks::size) {
      std::memset(padded, 0, sizeof padded);
      std::memcpy(padded, bytes, end - at);
      bytes = padded;
    }
    const blocks::block block(bytes);
    const blocks::character_masks c = blocks::step(block.high, first_is_second_byte);
    first_is_second_byte = c.next_starts_with_second_byte;
    const std::uint64_t capitals = block.between('A', 'Z') & ~c.second_bytes;
    auto word = [&](std::size_t k, std::size_t count) {
      const std::uint64_t folded =
          machine_words::load(bytes + 8 * k) | blocks::spread_bits[capitals >> 8 * k & 0xFF] << 5;
      return folded & ~std::uint64_t{0} >> (64 - 8 * count);
    };
    const std::size_t left = end - at;
    const std::size_t pairs = left > blocks::size ? 4 : left / 16, rest = left - 16 * pairs;
    for (std::size_t k = 0; k < 2 * pairs; k += 2) h = mix(word(k, 8) ^ k1, word(k + 1, 8) ^ h);
    if (left > blocks::size) continue;
    if (rest > 0) a = word(2 * pairs, std::min<std::size_t>(rest, 8));
    if (rest > 8) b = word(2 * pairs + 1, rest - 8);
  }
  return mix(a ^ k1, b ^ h ^ k2);
}

// The hash of the `length` bytes at `start` of `text`. With `Folded`, of the
// line as the folded comparison reads it, so that lines it calls equal hash
// alike and, as with the exact hash, lines it tells apart share a hash only by
// chance. Where no second byte of the line is below 0x80, as in most texts,
// no capital can be a second byte, and every one folds without stepping.
template <bool Folded>
std::uint64_t hash(text_view text, std::size_t start, std::size_t length,
                   bool second_bytes_below_0x80 = true) {
  if constexpr (!Folded) {
    return mix_words(text, start, length, [](std::uint64_t word) { return word; });
  } else if (second_bytes_below_0x80) {
    return mix_stepped_words(text, start, length);
  } else {
    // a lambda, not the function itself: a function's pointer is called for
    // each word where the compiler does not inline mix_words
    return mix_words(text, start, length, [](std::uint64_t word) { return lower_capitals(word); });
  }
}

}  // namespace mosuo::line_hash
