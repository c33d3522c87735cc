// The block masks with AVX-512: a block is one vector, its masks come from
// one comparison each, and VBMI2's compress packs its kept bytes together.
#pragma once

#include <immintrin.h>  // AVX-512 BW and VBMI2

#include <bit>  // std::popcount
#include <cstdint>

#include "text/blocks/masks.hpp"
#include "text/target.hpp"

namespace mosuo::blocks {

MOSUO_TARGET_BEGIN(MOSUO_AVX512_FEATURES)

struct avx512_block {
  // A mask is a register of its own.
  static constexpr bool cheap_masks = true;
  // One compress packs a block's kept bytes.
  static constexpr bool packs_at_once = true;
  static constexpr bool finds_slower_than_memchr = false;

  const char* bytes;
  __m512i v;
  std::uint64_t high;

  explicit avx512_block(const char* p)
      : bytes(p), v(_mm512_loadu_si512(p)), high(_mm512_movepi8_mask(v)) {}
  std::uint64_t equal(unsigned char byte) const {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(byte)));
  }
  // Moved so that `low` is 0, the bytes up to `high` are those not above
  // high - low.
  std::uint64_t between(unsigned char low, unsigned char high) const {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(low))),
                                  _mm512_set1_epi8(static_cast<char>(high - low)));
  }

  void write(char* out) const { _mm512_storeu_si512(out, v); }
  char* write_kept(std::uint64_t keep, char* out) const {
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, v));
    return out + std::popcount(keep);
  }
  // The kept bytes, with `bits` flipped in those of `where`.
  char* write_kept_flipped(std::uint64_t keep, std::uint64_t where, unsigned char bits,
                           char* out) const {
    const __m512i changed = _mm512_mask_blend_epi8(
        where, v, _mm512_xor_si512(v, _mm512_set1_epi8(static_cast<char>(bits))));
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, changed));
    return out + std::popcount(keep);
  }
  // The block with `bits` flipped in its bytes from `low` to `high`, but not
  // in those of `except`.
  void write_flipped_between(unsigned char low, unsigned char high, std::uint64_t except,
                             unsigned char bits, char* out) const {
    const __m512i flipped = _mm512_xor_si512(v, _mm512_set1_epi8(static_cast<char>(bits)));
    _mm512_storeu_si512(out, _mm512_mask_blend_epi8(between(low, high) & ~except, v, flipped));
  }
  // The block with `a` added to the bytes of `where_a` and `b` to those of
  // `where_b`, modulo 256.
  void write_added(std::uint64_t where_a, unsigned char a, std::uint64_t where_b, unsigned char b,
                   char* out) const {
    const __m512i with_a =
        _mm512_mask_add_epi8(v, where_a, v, _mm512_set1_epi8(static_cast<char>(a)));
    _mm512_storeu_si512(
        out, _mm512_mask_add_epi8(with_a, where_b, with_a, _mm512_set1_epi8(static_cast<char>(b))));
  }
};

MOSUO_TARGET_END

}  // namespace mosuo::blocks
