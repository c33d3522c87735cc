// How wide each character of a field is drawn, in 1/64 pixel, kerning off so
// that the widths of a line add up. Single bytes are measured at once; the
// 65 536 double-byte characters only when first met.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/code_page_map.hpp"

namespace mosuo::field {

using advance = std::int32_t;  // 1/64 pixel, as the text layout counts
inline constexpr advance pixel = 64;

class advance_table {
 public:
  // The width of a byte drawn alone (a character or a mark) and of a pair
  // (index lead << 8 | trail); `tab_stop` is the distance between tab stops.
  using measure_single = std::function<advance(unsigned char byte)>;
  using measure_pair = std::function<advance(unsigned index)>;

  advance_table(const measure_single& single, measure_pair pair, advance tab_stop);

  advance single(unsigned char byte) const { return single_[byte]; }
  advance pair(unsigned index) const {
    advance& known = pairs_[index];
    if (known < 0) known = measure_pair_(index);
    return known;
  }
  // A tab reaches the next tab stop after `x`.
  advance tab(advance x) const { return tab_stop_ - x % tab_stop_; }

  // Measures the pairs of the code page not measured yet, in order, until
  // `deadline`: a few milliseconds at a time, since the first measuring of
  // every character of a font takes about half a second. Whether every
  // pair is measured now.
  bool measure_until(const code_page_map& map,
                     std::chrono::steady_clock::time_point deadline) const;
  // A copy of the widths that measures nothing itself, for another thread:
  // once every pair is measured, every character of the code page is in it.
  advance_table measured() const;

 private:
  std::array<advance, 256> single_{};
  measure_pair measure_pair_;
  mutable std::vector<advance> pairs_ = std::vector<advance>(65536, -1);
  mutable unsigned measured_up_to_ = 0;  // every pair of the code page before it is measured
  advance tab_stop_;
};

// One character of a field's text as wrapping and painting both measure it,
// so that the two always agree on where a line ends.
struct measured_character {
  int length;     // bytes: 2 for a pair the code page holds, else 1
  unsigned code;  // the byte, or the pair's index (lead << 8 | trail)
  advance width;
};

// The character at the boundary `at` of a text of `size` bytes, drawn `x`
// from its line's start (a tab reaches the next tab stop). `Bytes` gives the
// byte at an index: the piece buffer, or bytes side by side.
template <class Bytes>
measured_character measure_character(const Bytes& bytes, std::int64_t size, std::int64_t at,
                                     advance x, const code_page_map& map,
                                     const advance_table& advances) {
  const unsigned char byte = bytes[at];
  if (may_lead(byte) && at + 1 < size) {
    const unsigned index = code_page_map::pair_index(byte, bytes[at + 1]);
    if (map.pair_unit[index] != 0) return {2, index, advances.pair(index)};
  }
  return {1, byte, byte == '\t' ? advances.tab(x) : advances.single(byte)};
}

}  // namespace mosuo::field
