// Each byte written as its decimal or hexadecimal form and a separator: the
// byte list's and the hexadecimal dump's loops.
#include <array>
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

#endif

}  // namespace

char* write_decimal_forms(text_view text, char* out) {
#if defined(MOSUO_LEVEL_AVX512)
  out = write_decimal_lanes(text, out);
  text.remove_prefix(text.size() / 16 * 16);
#endif
  return write_forms(text, decimal_forms, out);
}

char* write_hex_forms(text_view text, char* out) {
#if defined(MOSUO_LEVEL_AVX512)
  out = write_hex_lanes(text, out);
  text.remove_prefix(text.size() / 16 * 16);
#endif
  return write_forms(text, hex_forms, out);
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
