// Repeated characters: the blocks whose characters have all been met pass
// without a byte written. Where a byte shuffle reads a table of sixteen bytes
// (AVX2, AVX-512), a block's single-byte characters are looked up all at
// once and its double-byte ones a key at a time; elsewhere one lookup answers
// for a double-byte character or two single-byte ones.
#include "text/characters_met.hpp"
#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {
namespace {

#if defined(MOSUO_LEVEL_AVX2) || defined(MOSUO_LEVEL_AVX512)

// The single-byte characters not met, as a table of sixteen bytes: byte k
// has bit j set if the character 16 j + k is new. A byte's low four bits
// choose its row, its high four the bit, none for a byte from 0x80.
class new_singles {
 public:
  explicit new_singles(const characters_met& met) {
    alignas(16) std::uint8_t rows[16] = {};
    for (unsigned c = 0; c < 0x80; ++c) {
      if (!met.met(c)) rows[c % 16] |= static_cast<std::uint8_t>(1u << (c / 16));
    }
    rows_ = _mm_load_si128(reinterpret_cast<const __m128i*>(rows));
    bits_ = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
  }

#if defined(MOSUO_LEVEL_AVX512)
  std::uint64_t in(const block& b) const {
    const __m512i low = _mm512_set1_epi8(0x0F);
    const __m512i row =
        _mm512_shuffle_epi8(_mm512_broadcast_i32x4(rows_), _mm512_and_si512(b.v, low));
    const __m512i bit = _mm512_shuffle_epi8(_mm512_broadcast_i32x4(bits_),
                                            _mm512_and_si512(_mm512_srli_epi16(b.v, 4), low));
    return _mm512_test_epi8_mask(row, bit);
  }
#else
  std::uint64_t in(const block& b) const {
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i rows = _mm256_broadcastsi128_si256(rows_),
                  bits = _mm256_broadcastsi128_si256(bits_);
    std::uint64_t found = 0;
    for (int k = 0; k < 2; ++k) {
      const __m256i row = _mm256_shuffle_epi8(rows, _mm256_and_si256(b.parts[k], low));
      const __m256i bit =
          _mm256_shuffle_epi8(bits, _mm256_and_si256(_mm256_srli_epi16(b.parts[k], 4), low));
      const __m256i absent = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
      found |= static_cast<std::uint64_t>(~static_cast<std::uint32_t>(_mm256_movemask_epi8(absent)))
               << (32 * k);
    }
    return found;
  }
#endif

 private:
  __m128i rows_, bits_;
};

#else

// Every other bit of each run of bits, from the run's first.
constexpr std::uint64_t every_other(std::uint64_t bits) {
  const std::uint64_t starts = bits & ~(bits << 1);
  return (blocks::runs_from(bits, starts & blocks::even_bits) & blocks::even_bits) |
         (blocks::runs_from(bits, starts & blocks::odd_bits) & blocks::odd_bits);
}

#endif

}  // namespace

std::size_t find_new_character_block(text_view text, std::size_t at, bool& first_is_second_byte,
                                     const characters_met& met) {
#if defined(MOSUO_LEVEL_AVX2) || defined(MOSUO_LEVEL_AVX512)
  const new_singles singles_new(met);
#endif
  // a block with a byte after it, which a lead byte last in it takes
  for (; text.size() - at > blocks::size; at += blocks::size) {
    blocks::fetch_ahead(text.data() + at);
    const block b(text.data() + at);
    const blocks::character_masks chars = blocks::step(b.high, first_is_second_byte);
    const std::uint64_t singles = ~b.high & ~chars.second_bytes;
#if defined(MOSUO_LEVEL_AVX2) || defined(MOSUO_LEVEL_AVX512)
    if (singles_new.in(b)&singles) return at;
    for (std::uint64_t m = chars.leads; m != 0; m &= m - 1) {
      if (!met.met(characters_met::key(b.bytes + std::countr_zero(m)))) return at;
    }
#else
    std::uint8_t fresh = 0;
    for (std::uint64_t m = every_other(singles) | chars.leads; m != 0; m &= m - 1) {
      fresh |= met.any_new(b.bytes + std::countr_zero(m));
    }
    if (fresh) return at;
#endif
    first_is_second_byte = chars.next_starts_with_second_byte;
  }
  return at;
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
