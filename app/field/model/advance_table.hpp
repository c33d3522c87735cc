// How wide each character of a field is drawn, in 1/64 pixel, kerning off so
// that the widths of a line add up. Single bytes are measured at once; the
// 65 536 double-byte characters only when first met.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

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

 private:
  std::array<advance, 256> single_{};
  measure_pair measure_pair_;
  mutable std::vector<advance> pairs_ = std::vector<advance>(65536, -1);
  advance tab_stop_;
};

}  // namespace mosuo::field
