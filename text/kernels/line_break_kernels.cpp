// The walks of the removal of repeated lines: the CRs that bound how many
// lines a text has, and its line breaks, a block at a time.
#include <algorithm>  // std::count

#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {

std::size_t find_line_breaks(text_view text, line_break_walk& walk, line_break* breaks,
                             char* folded) {
  // whole blocks but at the text's end, so that only its last block is padded
  static_assert(line_break_part_bytes % blocks::size == 0);
  const std::size_t from = walk.at;
  const text_view part = text.substr(from, line_break_part_bytes);
  std::size_t found = 0;
  blocks::for_each_block<block>(part, walk.first_is_second_byte, [&](const auto& b) {
    const std::size_t at = from + b.offset, next = at + blocks::size;
    if (folded) blocks::write_folded(b.bytes, b.chars.second_bytes, folded + b.offset);
    if (const std::uint64_t low = b.chars.second_bytes & ~b.bytes.high & b.present) {
      walk.low_second_bytes_end = next - static_cast<std::size_t>(std::countl_zero(low));
    }
    const std::uint64_t lf_after =
        b.bytes.equal('\n') >> 1 | std::uint64_t{next < text.size() && text[next] == '\n'} << 63;
    for (std::uint64_t crs = b.bytes.equal('\r') & lf_after & ~b.chars.second_bytes & b.present;
         crs != 0; crs &= crs - 1) {
      breaks[found++] = {at + static_cast<std::size_t>(std::countr_zero(crs)),
                         walk.low_second_bytes_end};
    }
    walk.first_is_second_byte = b.chars.next_starts_with_second_byte;
  });
  walk.at = from + part.size();
  return found;
}

std::size_t count_byte(text_view text, char byte) {
  std::size_t count = 0, at = 0;
  for (; text.size() - at >= blocks::size; at += blocks::size) {
    blocks::fetch_ahead(text.data() + at);
    count += static_cast<std::size_t>(
        std::popcount(block(text.data() + at).equal(static_cast<unsigned char>(byte))));
  }
  return count + static_cast<std::size_t>(std::count(text.begin() + at, text.end(), byte));
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
