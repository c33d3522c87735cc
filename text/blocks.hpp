// Sixty-four bytes at a time: masks with one bit a byte (bit i for byte i),
// and which bytes of a block are second bytes of double-byte characters,
// found without stepping byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>  // memcpy
#include <string_view>

#include "text/words.hpp"

// MOSUO_PORTABLE_BLOCKS forces the word-at-a-time masks that processors
// without SSE2 use, so that they can be built and tested on x86-64 too.
#if defined(__SSE2__) && !defined(MOSUO_PORTABLE_BLOCKS)
#define MOSUO_SSE2_BLOCKS 1
#include <emmintrin.h>  // SSE2: sixteen byte comparisons at once
#endif

namespace mosuo::blocks {

constexpr std::size_t size = 64;
constexpr std::uint64_t all_bytes = ~std::uint64_t{0};
constexpr std::uint64_t even_bits = 0x5555555555555555;
constexpr std::uint64_t odd_bits = 0xAAAAAAAAAAAAAAAA;

// One bit for each byte of a word whose high bit is set, byte k to bit k.
constexpr std::uint64_t gather(std::uint64_t high_bits) {
  return ((high_bits >> 7) * 0x0102040810204080) >> 56;
}

// Exactly the bytes of `word` equal to `byte`, as high bits.
constexpr std::uint64_t equal_bytes(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = word ^ (words::ones * byte);
  return ~(((x & low7) + low7) | x) & words::highs;
}

// A block of bytes and its masks: which bytes are high, which equal a byte,
// which lie in a range (from `low` to `high`, low <= high).
// With SSE2 (every x86-64) sixteen bytes go in one instruction; elsewhere
// eight at a time in a word.
struct block {
  const char* bytes;
  std::uint64_t high = 0;

#if defined(MOSUO_SSE2_BLOCKS)
  __m128i parts[4];

  explicit block(const char* p) : bytes(p) {
    for (int k = 0; k < 4; ++k) {
      parts[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      high |= bits(parts[k]) << (16 * k);
    }
  }
  std::uint64_t equal(unsigned char byte) const {
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      mask |= bits(_mm_cmpeq_epi8(parts[k], wanted)) << (16 * k);
    }
    return mask;
  }
  // Moved so that `low` is the smallest signed byte, the bytes up to `high`
  // are those below a bound, found by one signed comparison.
  std::uint64_t between(unsigned char low, unsigned char high) const {
    if (high - low == 0xFF) return all_bytes;
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - low));
    const __m128i bound = _mm_set1_epi8(static_cast<char>(0x80 + (high - low) + 1));
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      mask |= bits(_mm_cmplt_epi8(_mm_add_epi8(parts[k], shift), bound)) << (16 * k);
    }
    return mask;
  }
  // The high bits of sixteen bytes: at most sixteen bits set, so read as 32
  // bits they widen to 64 without a zero extension.
  static std::uint64_t bits(__m128i bytes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
  }
#else
  explicit block(const char* p) : bytes(p) {
    for (int k = 0; k < 8; ++k) high |= gather(words::load(p + 8 * k) & words::highs) << (8 * k);
  }
  std::uint64_t equal(unsigned char byte) const {
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k)
      mask |= gather(equal_bytes(words::load(bytes + 8 * k), byte)) << (8 * k);
    return mask;
  }
  // The bytes below 0x80 and those from 0x80, each a range of seven-bit values.
  std::uint64_t between(unsigned char low, unsigned char high) const {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k) {
      const std::uint64_t w = words::load(bytes + 8 * k);
      std::uint64_t in = 0;
      if (low < 0x80) {
        in |= words::in_range(w & low7, low, high < 0x80 ? high : 0x7F) & ~w;
      }
      if (high >= 0x80) {
        in |= words::in_range(w & low7, static_cast<unsigned char>(low < 0x80 ? 0 : low & 0x7F),
                              high & 0x7F) &
              w;
      }
      mask |= gather(in & words::highs) << (8 * k);
    }
    return mask;
  }
#endif

  std::uint64_t word(int k) const {
    return words::load(bytes + 8 * k);
  }
};

// The bits of the runs of `bits` that begin at a bit of `starts`: adding a
// run's first bit carries through the run and clears it.
constexpr std::uint64_t runs_from(std::uint64_t bits, std::uint64_t starts) {
  return bits & ~(bits + starts);
}

// Lead bytes and second bytes of a block, given its high bytes and whether
// its first byte is the second byte of a character begun before it. In a run
// of high bytes the bytes at even distance from the run's start lead; the
// byte after each lead is its second byte.
struct characters {
  std::uint64_t leads, second_bytes;
  bool next_starts_with_second_byte;
};

constexpr characters step(std::uint64_t high, bool first_is_second_byte) {
  const std::uint64_t candidates = high & ~std::uint64_t{first_is_second_byte};
  const std::uint64_t starts = candidates & ~(candidates << 1);
  const std::uint64_t leads = (runs_from(candidates, starts & even_bits) & even_bits) |
                              (runs_from(candidates, starts & odd_bits) & odd_bits);
  return {leads, (leads << 1) | std::uint64_t{first_is_second_byte}, (leads >> 63) != 0};
}

// One block of a walk through a text: where it starts in the text, its bytes
// and their masks, which of them lead and which are second bytes, and which
// belong to the text (all 64 but in the last block).
struct text_block {
  std::size_t offset;
  const block& bytes;
  characters chars;
  std::uint64_t present;
};

// Walks a text 64 bytes at a time, handing each block with its masks to
// `visit`, in order. Whether a block starts with a second byte is carried
// from the block before it; the first does if `first_is_second_byte`. The
// last bytes, fewer than a block, are read from a copy padded with zero bytes:
// a zero byte is below 0x80, so the text's own bytes keep the masks that
// stepping gives them, and a lone lead byte at the end is a lead.
// Always inlined: the blocks and the caller's state then stay in registers.
template <typename Visit>
[[gnu::always_inline]] inline void for_each_block(std::string_view text, bool first_is_second_byte,
                                                  Visit&& visit) {
  std::size_t offset = 0;
  for (; text.size() - offset >= size; offset += size) {
    const block b(text.data() + offset);
    const characters c = step(b.high, first_is_second_byte);
    visit(text_block{offset, b, c, all_bytes});
    first_is_second_byte = c.next_starts_with_second_byte;
  }
  if (const std::size_t rest = text.size() - offset; rest > 0) {
    char padded[size] = {};
    std::memcpy(padded, text.data() + offset, rest);
    const block b(padded);
    visit(
        text_block{offset, b, step(b.high, first_is_second_byte), (std::uint64_t{1} << rest) - 1});
  }
}

// Eight mask bits as eight bytes of 0x01 or 0x00, byte k from bit k.
inline constexpr std::array<std::uint64_t, 256> spread_bits = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned k = 0; k < 8; ++k) {
      if (bits >> k & 1) table[bits] |= std::uint64_t{1} << (8 * k);
    }
  }
  return table;
}();

}  // namespace mosuo::blocks
