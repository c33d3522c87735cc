// Each byte written as its decimal or hexadecimal form and a separator: the
// byte list's and the hexadecimal dump's loops.
#include <array>
#include <tuple>
#include <utility>  // std::pair

#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {
namespace {

// The written form of each byte value followed by its separator, at most
// four characters, so that one four-byte store writes it.
struct byte_form {
  char chars[4];
  std::uint8_t size;  // with the separator
};

constexpr std::array<byte_form, 256> decimal_forms = [] {
  std::array<byte_form, 256> forms{};
  for (int v = 0; v < 256; ++v) {
    byte_form& f = forms[v];
    if (v >= 100) f.chars[f.size++] = static_cast<char>('0' + v / 100);
    if (v >= 10) f.chars[f.size++] = static_cast<char>('0' + v / 10 % 10);
    f.chars[f.size++] = static_cast<char>('0' + v % 10);
    f.chars[f.size++] = ',';
  }
  return forms;
}();

constexpr char hex_digits[] = "0123456789ABCDEF";

constexpr std::array<byte_form, 256> hex_forms = [] {
  std::array<byte_form, 256> forms{};
  for (int v = 0; v < 256; ++v) {
    byte_form& f = forms[v];
    if (v >= 16) f.chars[f.size++] = hex_digits[v / 16];  // no leading zero
    f.chars[f.size++] = hex_digits[v % 16];
    f.chars[f.size++] = ' ';
  }
  return forms;
}();

// Each byte's form with its separator, from the table, written at `p`;
// returns the end. Each store writes four bytes, the next overwriting what
// lies past the form.
char* write_forms(text_view source, const std::array<byte_form, 256>& forms, char* p) {
  for (const char byte : source) {
    const byte_form& f = forms[static_cast<unsigned char>(byte)];
    std::memcpy(p, f.chars, sizeof f.chars);
    p += f.size;
  }
  return p;
}

#if defined(MOSUO_LEVEL_AVX512)

// Sixteen bytes at a time, each in a 32-bit lane that holds its form whole,
// digits first and the separator last; one compress drops the leading zeros
// and the lanes' unused bytes and packs the forms together.
template <typename Forms>
char* write_forms_by_lanes(text_view source, char* out, Forms forms_of) {
  std::size_t at = 0;
  for (; source.size() - at >= 16; at += 16) {
    blocks::fetch_ahead(source.data() + at);
    const __m512i values =
        _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source.data() + at)));
    // each lane's value in all four of its bytes, to compare with a bound a byte
    const __m512i repeated =
        _mm512_shuffle_epi8(values, _mm512_set4_epi32(0x0C0C0C0C, 0x08080808, 0x04040404, 0));
    const auto [lanes, kept] = forms_of(values, repeated);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, lanes));
    out += std::popcount(kept);
  }
  return out;
}

// A lane's bytes: hundreds, tens, ones, comma; the hundreds kept from 100, the
// tens from 10. Division by 10 is a multiplication by 205 and a shift of 11,
// exact below 1029, in sixteen bits.
char* write_decimal_lanes(text_view source, char* out) {
  return write_forms_by_lanes(source, out, [](__m512i values, __m512i repeated) {
    const __m512i ten = _mm512_set1_epi32(10), by_205 = _mm512_set1_epi32(205);
    const __m512i tens_and_up = _mm512_srli_epi32(_mm512_mullo_epi16(values, by_205), 11);
    const __m512i hundreds = _mm512_srli_epi32(_mm512_mullo_epi16(tens_and_up, by_205), 11);
    const __m512i tens = _mm512_sub_epi32(tens_and_up, _mm512_mullo_epi16(hundreds, ten));
    const __m512i ones = _mm512_sub_epi32(values, _mm512_mullo_epi16(tens_and_up, ten));
    const __m512i lanes = _mm512_or_si512(
        _mm512_or_si512(hundreds, _mm512_slli_epi32(tens, 8)),
        _mm512_or_si512(_mm512_slli_epi32(ones, 16), _mm512_set1_epi32(',' << 24 | 0x303030)));
    const __mmask64 kept = _mm512_cmpge_epu8_mask(repeated, _mm512_set1_epi32(10 << 8 | 100));
    return std::pair{lanes, kept};
  });
}

// A lane's bytes: high digit, low digit, space; the high digit kept from 16.
char* write_hex_lanes(text_view source, char* out) {
  const __m512i digits =
      _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hex_digits)));
  return write_forms_by_lanes(source, out, [&](__m512i values, __m512i repeated) {
    const __m512i nibbles =
        _mm512_or_si512(_mm512_srli_epi32(values, 4),
                        _mm512_slli_epi32(_mm512_and_si512(values, _mm512_set1_epi32(15)), 8));
    const __m512i lanes = _mm512_or_si512(
        _mm512_and_si512(_mm512_shuffle_epi8(digits, nibbles), _mm512_set1_epi32(0xFFFF)),
        _mm512_set1_epi32(' ' << 16));
    const __mmask64 kept =
        _mm512_cmpge_epu8_mask(repeated, _mm512_set1_epi32(16)) & 0x7777777777777777;
    return std::pair{lanes, kept};
  });
}

#elif defined(MOSUO_LEVEL_AVX2)

// Eight bytes at a time, each in a 32-bit lane that holds its form whole, as
// with AVX-512; without a compress, each four lanes are packed by a byte
// shuffle from a table, keyed by the lanes' kinds (which of its bytes a lane
// keeps), the first lane's the lowest digit of the key in base `Kinds`.
struct packing {
  alignas(16) std::uint8_t places[16];
  std::uint8_t size;
};

template <std::size_t Kinds>
constexpr std::array<packing, Kinds * Kinds * Kinds * Kinds> packings(
    const std::array<unsigned, Kinds>& kept_by_kind) {
  std::array<packing, Kinds * Kinds * Kinds * Kinds> table{};
  for (std::size_t key = 0; key < table.size(); ++key) {
    packing& p = table[key];
    std::size_t kinds = key;
    for (std::uint8_t lane = 0; lane < 4; ++lane, kinds /= Kinds) {
      const unsigned kept = kept_by_kind[kinds % Kinds];
      for (std::uint8_t byte = 0; byte < 4; ++byte) {
        if (kept >> byte & 1) p.places[p.size++] = static_cast<std::uint8_t>(4 * lane + byte);
      }
    }
  }
  return table;
}

// Four lanes' kinds from their bits in two masks, each lane's kind the sum of
// its bits: the key in base 3.
constexpr std::array<std::uint8_t, 16> in_base_3 = [] {
  std::array<std::uint8_t, 16> keys{};
  for (unsigned bits = 0; bits < 16; ++bits) {
    for (unsigned lane = 0, weight = 1; lane < 4; ++lane, weight *= 3) {
      if (bits >> lane & 1) keys[bits] = static_cast<std::uint8_t>(keys[bits] + weight);
    }
  }
  return keys;
}();

// The decimal forms' lanes keep two, three or four bytes; the hexadecimal's
// two or three.
constexpr auto decimal_packings = packings<3>({0b1100, 0b1110, 0b1111});
constexpr auto hex_packings = packings<2>({0b0110, 0b0111});

template <typename Forms>
char* write_forms_by_lanes(text_view source, char* out, const packing* table, Forms forms_of) {
  std::size_t at = 0;
  for (; source.size() - at >= 8; at += 8) {
    blocks::fetch_ahead(source.data() + at);
    const __m256i values =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source.data() + at)));
    const auto [lanes, low_key, high_key] = forms_of(values);
    const packing &low = table[low_key], &high = table[high_key];
    const __m256i packed = _mm256_shuffle_epi8(
        lanes, _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(high.places)),
                                _mm_load_si128(reinterpret_cast<const __m128i*>(low.places))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    out += low.size;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(packed, 1));
    out += high.size;
  }
  return out;
}

// A lane as with AVX-512: hundreds, tens, ones, comma; its kind counts
// whether it reaches 10 and 100.
char* write_decimal_lanes(text_view source, char* out) {
  return write_forms_by_lanes(source, out, decimal_packings.data(), [](__m256i values) {
    const __m256i ten = _mm256_set1_epi32(10), by_205 = _mm256_set1_epi32(205);
    const __m256i tens_and_up = _mm256_srli_epi32(_mm256_mullo_epi16(values, by_205), 11);
    const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi16(tens_and_up, by_205), 11);
    const __m256i tens = _mm256_sub_epi32(tens_and_up, _mm256_mullo_epi16(hundreds, ten));
    const __m256i ones = _mm256_sub_epi32(values, _mm256_mullo_epi16(tens_and_up, ten));
    const __m256i lanes = _mm256_or_si256(
        _mm256_or_si256(hundreds, _mm256_slli_epi32(tens, 8)),
        _mm256_or_si256(_mm256_slli_epi32(ones, 16), _mm256_set1_epi32(',' << 24 | 0x303030)));
    const auto from_10 = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(values, _mm256_set1_epi32(9)))));
    const auto from_100 = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(values, _mm256_set1_epi32(99)))));
    return std::tuple{lanes, in_base_3[from_10 & 15] + in_base_3[from_100 & 15],
                      in_base_3[from_10 >> 4] + in_base_3[from_100 >> 4]};
  });
}

// A lane as with AVX-512: high digit, low digit, space; its kind is whether
// it reaches 16.
char* write_hex_lanes(text_view source, char* out) {
  const __m256i digits =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hex_digits)));
  return write_forms_by_lanes(source, out, hex_packings.data(), [&](__m256i values) {
    const __m256i nibbles =
        _mm256_or_si256(_mm256_srli_epi32(values, 4),
                        _mm256_slli_epi32(_mm256_and_si256(values, _mm256_set1_epi32(15)), 8));
    const __m256i lanes = _mm256_or_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(digits, nibbles), _mm256_set1_epi32(0xFFFF)),
        _mm256_set1_epi32(' ' << 16));
    const auto from_16 = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(values, _mm256_set1_epi32(15)))));
    return std::tuple{lanes, from_16 & 15, from_16 >> 4};
  });
}

#endif

}  // namespace

// The vector levels take the bytes a vector at a time, the rest from the
// table.
#if defined(MOSUO_LEVEL_AVX512)
constexpr std::size_t bytes_a_step = 16;
#elif defined(MOSUO_LEVEL_AVX2)
constexpr std::size_t bytes_a_step = 8;
#endif

char* write_decimal_forms(text_view text, char* out) {
#if defined(MOSUO_LEVEL_AVX512) || defined(MOSUO_LEVEL_AVX2)
  out = write_decimal_lanes(text, out);
  text.remove_prefix(text.size() / bytes_a_step * bytes_a_step);
#endif
  return write_forms(text, decimal_forms, out);
}

char* write_hex_forms(text_view text, char* out) {
#if defined(MOSUO_LEVEL_AVX512) || defined(MOSUO_LEVEL_AVX2)
  out = write_hex_lanes(text, out);
  text.remove_prefix(text.size() / bytes_a_step * bytes_a_step);
#endif
  return write_forms(text, hex_forms, out);
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
