// A byte list read back into bytes: every brace anywhere goes, the rest
// splits at commas into pieces, each the byte of its leading number, and the
// text ends at the first zero byte.
#include "text/bytes.hpp"  // full_width_single_byte, is_number_blank
#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {
namespace {

// Reads one piece of a byte list as the leading decimal number of its
// full-width-folded text: blanks, an optional sign, digits, wrapping modulo
// 2^32. Fed one folded character at a time.
class number_reader {
 public:
  void feed(unsigned char c) {
    switch (phase_) {
      case phase::blanks:
        if (is_number_blank(c)) return;
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          phase_ = phase::digits;
          return;
        }
        [[fallthrough]];
      case phase::digits:
        if (c >= '0' && c <= '9') {
          value_ = value_ * 10 + (c - '0');
          phase_ = phase::digits;
        } else {
          phase_ = phase::done;
        }
        return;
      case phase::done:
        return;
    }
  }
  // The common case first: a digit, where one may stand.
  void feed_digit(unsigned digit) {
    if (phase_ == phase::done) return;
    value_ = value_ * 10 + digit;
    phase_ = phase::digits;
  }
  void feed_other_character() { phase_ = phase::done; }
  std::uint8_t byte() const { return static_cast<std::uint8_t>(negative_ ? 0u - value_ : value_); }

 private:
  enum class phase { blanks, digits, done };
  phase phase_ = phase::blanks;
  bool negative_ = false;
  std::uint32_t value_ = 0;
};

// The list read a character at a time. Removing braces and splitting at
// commas keep every other character where character stepping found it, so
// one pass does both.
class list_reader {
 public:
  list_reader(text_view source, char* out) : source_(source), out_(out) {}

  // Reads the character at `i` and moves past it; false once the text has
  // ended at a piece whose byte is 0.
  bool read(std::size_t& i) {
    const auto c = static_cast<unsigned char>(source_[i++]);
    if (static_cast<unsigned>(c - '0') < 10) {  // the most common by far
      piece_.feed_digit(c - '0');
      piece_open_ = true;
    } else if (c == ',') {
      return end_piece();
    } else if (c != '{' && c != '}') {
      piece_open_ = true;
      if (!is_lead_byte(c)) {
        piece_.feed(c);
      } else if (i < source_.size()) {
        const unsigned char single =
            full_width_single_byte(c, static_cast<unsigned char>(source_[i++]));
        single ? piece_.feed(single) : piece_.feed_other_character();
      }  // a lone lead byte at the end folds to nothing
    }
    return true;
  }
  // Reads up to and through the next comma; false once the text has ended.
  bool read_piece(std::size_t& i) {
    while (i < source_.size()) {
      const bool comma = source_[i] == ',';
      if (!read(i)) return false;
      if (comma) return true;
    }
    return true;
  }
  // A comma: the piece's byte goes out, unless it is 0, which ends the text.
  bool end_piece() {
    if (piece_.byte() == 0) return false;
    *out_++ = static_cast<char>(piece_.byte());
    piece_ = {};
    piece_open_ = false;
    return true;
  }
  // The last piece, without a comma after it.
  char* finish() {
    if (piece_open_ && piece_.byte() != 0) *out_++ = static_cast<char>(piece_.byte());
    return out_;
  }
  char*& out() { return out_; }

 private:
  text_view source_;
  char* out_;
  number_reader piece_;
  bool piece_open_ = false;  // bytes after the last comma, braces aside
};

#if defined(MOSUO_LEVEL_AVX512)

// The pieces between the commas of a block of digits and commas, up to
// sixteen, each of one to three digits, at once: each piece's last three
// places are gathered into a lane from the comma that ends it, the places
// before the piece's start cleared, and the digits weighed by 1, 10 and 100.
// Writes their bytes at `out`, which has room for sixteen; returns how many
// pieces were read and whether one of them, the last, ended the text.
struct pieces_read {
  int count;
  bool ended;
};

pieces_read read_short_pieces(const blocks::avx512_block& b, std::uint64_t commas, char* out) {
  const __m512i places = _mm512_set_epi64(
      0x3F3E3D3C3B3A3938, 0x3736353433323130, 0x2F2E2D2C2B2A2928, 0x2726252423222120,
      0x1F1E1D1C1B1A1918, 0x1716151413121110, 0x0F0E0D0C0B0A0908, 0x0706050403020100);
  const __m512i starts =
      _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_maskz_compress_epi8(commas, places)));
  const __m512i ends = _mm512_cvtepu8_epi32(
      _mm512_castsi512_si128(_mm512_maskz_compress_epi8(commas & (commas - 1), places)));
  const __m512i lengths = _mm512_sub_epi32(_mm512_sub_epi32(ends, starts), _mm512_set1_epi32(1));
  int count = std::min(std::popcount(commas) - 1, 16);
  // a longer piece is read a character at a time
  const auto longer =
      static_cast<std::uint32_t>(_mm512_cmpgt_epu32_mask(lengths, _mm512_set1_epi32(3)) | 0x10000u);
  count = std::min(count, std::countr_zero(longer));
  if (count <= 0) return {0, false};

  // the places before each comma, the last digit first
  const __m512i gather = _mm512_sub_epi32(_mm512_mullo_epi32(ends, _mm512_set1_epi32(0x010101)),
                                          _mm512_set1_epi32(0x030201));
  const __m512i digits =
      _mm512_sub_epi8(_mm512_permutexvar_epi8(gather, b.v), _mm512_set1_epi8('0'));
  const __m512i in_piece =
      _mm512_srlv_epi32(_mm512_set1_epi32(0xFFFFFF),
                        _mm512_slli_epi32(_mm512_sub_epi32(_mm512_set1_epi32(3), lengths), 3));
  const __m512i pairs = _mm512_maddubs_epi16(_mm512_and_si512(digits, in_piece),
                                             _mm512_set1_epi32(100 << 16 | 10 << 8 | 1));
  const __m128i bytes = _mm512_cvtepi32_epi8(_mm512_madd_epi16(pairs, _mm512_set1_epi16(1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  const std::uint32_t zeros = _mm_cmpeq_epi8_mask(bytes, _mm_setzero_si128()) & ((1u << count) - 1);
  if (zeros != 0) return {std::countr_zero(zeros), true};
  return {count, false};
}

#endif

}  // namespace

char* read_byte_list(text_view source, char* out, bool& ended) {
  list_reader list(source, out);
  std::size_t i = 0;
  ended = true;  // until the list is read to its end
#if defined(MOSUO_LEVEL_AVX512)
  // Blocks of digits and commas alone, the byte list's own form, go by the
  // vector; the first piece of each goes a character at a time, as it may
  // carry on from the bytes before. Any other block goes a piece at a time.
  while (source.size() - i >= blocks::size) {
    const std::size_t base = i;
    blocks::fetch_ahead(source.data() + base);
    const blocks::avx512_block b(source.data() + base);
    const std::uint64_t commas = b.equal(','), digits = b.between('0', '9');
    if ((commas | digits) != blocks::all_bytes || commas == 0) {
      if (!list.read_piece(i)) return list.out();
      continue;
    }
    const std::size_t first = base + static_cast<std::size_t>(std::countr_zero(commas));
    while (i <= first) {
      if (!list.read(i)) return list.out();
    }
    const auto [count, zero_met] = read_short_pieces(b, commas, list.out());
    list.out() += count;
    if (zero_met) return list.out();
    // on past the comma that ends the last piece read
    std::uint64_t unread = commas;
    for (int k = 0; k < count; ++k) unread &= unread - 1;
    if (count > 0) i = base + static_cast<std::size_t>(std::countr_zero(unread)) + 1;
  }
#endif
  while (i < source.size()) {
    if (!list.read(i)) return list.out();
  }
  ended = false;
  return list.finish();
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
