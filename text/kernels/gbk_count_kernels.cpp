// Characters as the code page reads them, a block at a time: a byte that may
// lead and whose next byte may trail is a candidate, and the candidates that
// lead are found as the commands' stepping finds its lead bytes among the
// high ones: after any other byte a character starts, so in a run of
// candidates those at even distance from its start lead.
#include "text/gbk_characters.hpp"
#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {
namespace {

std::uint64_t trails_of(const block& b) {
  return b.between(0x40, 0xFE) & ~b.equal(0x7F);
}

}  // namespace

gbk_count count_gbk_characters(text_view bytes, int next, gbk_walk& walk) {
  if (bytes.empty()) return {};
  gbk_count count;
  bool first_is_trail = walk.first_is_trail;
  std::uint64_t cr_before = walk.after_cr;
  // One block: `present` its bytes, `next_trails` whether the byte after its
  // last present one may trail.
  const auto count_block = [&](const block& b, std::uint64_t present, bool next_trails,
                               unsigned last) {
    const std::uint64_t trail_after = trails_of(b) >> 1 | std::uint64_t{next_trails} << last;
    const std::uint64_t candidates = b.between(0x81, 0xFE) & trail_after & present;
    const blocks::character_masks c = blocks::step(candidates, first_is_trail);
    count.characters += static_cast<std::size_t>(std::popcount(present & ~c.second_bytes));
    const std::uint64_t crs = b.equal('\r');
    count.line_breaks +=
        static_cast<std::size_t>(std::popcount(b.equal('\n') & (crs << 1 | cr_before) & present));
    cr_before = crs >> last & 1;
    first_is_trail = (c.leads >> last & 1) != 0;
  };
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  for (; size - at >= blocks::size; at += blocks::size) {
    blocks::fetch_ahead(bytes.data() + at);
    const int after = at + blocks::size < size ? static_cast<unsigned char>(bytes[at + blocks::size])
                                               : next;
    count_block(block(bytes.data() + at), blocks::all_bytes,
                after >= 0 && is_gbk_trail(static_cast<unsigned char>(after)), blocks::size - 1);
  }
  if (const std::size_t rest = size - at; rest > 0) {
    char padded[blocks::size] = {};  // zero bytes neither lead nor trail
    std::memcpy(padded, bytes.data() + at, rest);
    count_block(block(padded), (std::uint64_t{1} << rest) - 1,
                next >= 0 && is_gbk_trail(static_cast<unsigned char>(next)),
                static_cast<unsigned>(rest - 1));
  }
  walk = {first_is_trail, cr_before != 0};
  return count;
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
