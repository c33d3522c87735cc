// The block masks with AVX2: thirty-two byte comparisons in one instruction,
// and a byte shuffle that packs the kept bytes of a block together.
#pragma once

#include <immintrin.h>  // AVX2

#include <array>
#include <bit>  // std::popcount
#include <cstdint>

#include "text/blocks/masks.hpp"
#include "text/target.hpp"

namespace mosuo::blocks {

// For each eight mask bits, the places of the set bits, one a byte, from the
// lowest: the shuffle that packs those bytes of eight to the front.
inline constexpr std::array<std::uint64_t, 256> kept_byte_places = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    unsigned kept = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if (bits >> k & 1) table[bits] |= std::uint64_t{k} << (8 * kept++);
    }
  }
  return table;
}();

MOSUO_TARGET_BEGIN(MOSUO_AVX2_FEATURES)

struct avx2_block {
  // Two comparisons a mask, and a few instructions to spread one to bytes.
  static constexpr bool cheap_masks = true;
  // Kept bytes are packed eight at a time, slower than copying the runs
  // between rare deletions.
  static constexpr bool packs_at_once = false;
  static constexpr bool finds_slower_than_memchr = false;

  const char* bytes;
  std::uint64_t high;
  __m256i parts[2];

  explicit avx2_block(const char* p) : bytes(p) {
    for (int k = 0; k < 2; ++k) {
      parts[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    }
    high = bits(parts[0]) | bits(parts[1]) << 32;
  }
  std::uint64_t equal(unsigned char byte) const {
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(byte));
    return bits(_mm256_cmpeq_epi8(parts[0], wanted)) | bits(_mm256_cmpeq_epi8(parts[1], wanted))
                                                           << 32;
  }
  // Moved so that `low` is the smallest signed byte, the bytes up to `high`
  // are those below a bound, found by one signed comparison.
  std::uint64_t between(unsigned char low, unsigned char high) const {
    if (high - low == 0xFF) return all_bytes;
    return bits(in_range(parts[0], low, high)) | bits(in_range(parts[1], low, high)) << 32;
  }

  void write(char* out) const {
    for (int k = 0; k < 2; ++k) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * k), parts[k]);
    }
  }
  // Eight bytes at a time, packed by a shuffle from the table and written
  // whole; the output moves past the kept ones.
  char* write_kept(std::uint64_t keep, char* out) const {
    for (int k = 0; k < 4; ++k) {
      const __m128i part = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
      const unsigned low_bits = (keep >> (16 * k)) & 0xFF,
                     high_bits = (keep >> (16 * k + 8)) & 0xFF;
      const __m128i places =
          _mm_set_epi64x(static_cast<long long>(kept_byte_places[high_bits] + 0x0808080808080808),
                         static_cast<long long>(kept_byte_places[low_bits]));
      const __m128i packed = _mm_shuffle_epi8(part, places);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
      out += std::popcount(low_bits);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(packed, packed));
      out += std::popcount(high_bits);
    }
    return out;
  }
  // The block with `bits` flipped in its bytes from `low` to `high`, but not
  // in those of `except`, whose mask bits are spread to bytes only when there
  // are any.
  void write_flipped_between(unsigned char low, unsigned char high, std::uint64_t except,
                             unsigned char bits, char* out) const {
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(bits));
    for (int k = 0; k < 2; ++k) {
      __m256i chosen = high - low == 0xFF ? _mm256_set1_epi8(-1) : in_range(parts[k], low, high);
      if (except != 0) {
        chosen =
            _mm256_andnot_si256(spread(static_cast<std::uint32_t>(except >> (32 * k))), chosen);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * k),
                          _mm256_xor_si256(parts[k], _mm256_and_si256(chosen, flip)));
    }
  }

  // The block with `a` added to the bytes of `where_a` and `b` to those of
  // `where_b`, modulo 256.
  void write_added(std::uint64_t where_a, unsigned char a, std::uint64_t where_b, unsigned char b,
                   char* out) const {
    for (int k = 0; k < 2; ++k) {
      const __m256i added =
          _mm256_or_si256(_mm256_and_si256(spread(static_cast<std::uint32_t>(where_a >> (32 * k))),
                                           _mm256_set1_epi8(static_cast<char>(a))),
                          _mm256_and_si256(spread(static_cast<std::uint32_t>(where_b >> (32 * k))),
                                           _mm256_set1_epi8(static_cast<char>(b))));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * k),
                          _mm256_add_epi8(parts[k], added));
    }
  }

  static std::uint64_t bits(__m256i bytes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  }
  // 0xFF in the bytes from `low` to `high`, below 0x80 + (high - low) + 1
  // once moved; not for all 256.
  static __m256i in_range(__m256i part, unsigned char low, unsigned char high) {
    const __m256i shift = _mm256_set1_epi8(static_cast<char>(0x80 - low));
    const __m256i bound = _mm256_set1_epi8(static_cast<char>(0x80 + (high - low) + 1));
    return _mm256_cmpgt_epi8(bound, _mm256_add_epi8(part, shift));
  }
  // 0xFF in byte k where bit k of the mask is set: each byte takes the mask
  // byte of its eight, and keeps the bit of its place.
  static __m256i spread(std::uint32_t mask) {
    const __m256i each_eight =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(mask)),
                            _mm256_setr_epi64x(0x0000000000000000, 0x0101010101010101,
                                               0x0202020202020202, 0x0303030303030303));
    const __m256i places = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
    return _mm256_cmpeq_epi8(_mm256_and_si256(each_eight, places), places);
  }
};

MOSUO_TARGET_END

}  // namespace mosuo::blocks
