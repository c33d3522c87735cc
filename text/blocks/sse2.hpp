// The block masks with SSE2, which every x86-64 processor has: sixteen byte
// comparisons in one instruction.
#pragma once

#include <emmintrin.h>  // SSE2

#include <cstdint>

#include "text/blocks/masks.hpp"

namespace mosuo::blocks {

struct sse2_block {
  // A mask takes four comparisons, and spreading it back to bytes a table.
  static constexpr bool cheap_masks = false;
  // Kept bytes are packed one by one.
  static constexpr bool packs_at_once = false;
  static constexpr bool finds_slower_than_memchr = false;

  const char* bytes;
  std::uint64_t high = 0;
  __m128i parts[4];

  explicit sse2_block(const char* p) : bytes(p) {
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

  void write(char* out) const {
    for (int k = 0; k < 4; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), parts[k]);
    }
  }
  // Without a byte shuffle, one byte at a time.
  char* write_kept(std::uint64_t keep, char* out) const {
    return write_kept_one_by_one(bytes, keep, out);
  }
  // The block with `bits` flipped in its bytes from `low` to `high`, but not
  // in those of `except`, which are few: the range is found as in between(),
  // and only where there are exceptions are their mask bits spread to bytes.
  void write_flipped_between(unsigned char low, unsigned char high, std::uint64_t except,
                             unsigned char bits, char* out) const {
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - low));
    const __m128i bound = _mm_set1_epi8(static_cast<char>(0x80 + (high - low) + 1));
    const __m128i flip = _mm_set1_epi8(static_cast<char>(bits));
    for (int k = 0; k < 4; ++k) {
      __m128i chosen = high - low == 0xFF ? _mm_set1_epi8(-1)
                                          : _mm_cmplt_epi8(_mm_add_epi8(parts[k], shift), bound);
      if (except != 0) {
        const std::uint64_t part = except >> (16 * k);
        const __m128i spread =
            _mm_set_epi64x(static_cast<long long>(spread_bits[(part >> 8) & 0xFF]),
                           static_cast<long long>(spread_bits[part & 0xFF]));
        chosen = _mm_andnot_si128(_mm_cmpgt_epi8(spread, _mm_setzero_si128()), chosen);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k),
                       _mm_xor_si128(parts[k], _mm_and_si128(chosen, flip)));
    }
  }

  // The high bits of sixteen bytes: at most sixteen bits set, so read as 32
  // bits they widen to 64 without a zero extension.
  static std::uint64_t bits(__m128i bytes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
  }
};

}  // namespace mosuo::blocks
