// What a level's blocks see and write, for the tests that compare them with
// byte-by-byte stepping.
#include <utility>  // std::move

#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {

std::vector<block_view> describe_blocks(text_view text, bool first_is_second_byte,
                                        unsigned char byte, unsigned char low, unsigned char high) {
  std::vector<block_view> views;
  // Walks the text a block at a time, and first_is_second_byte tells the walk how to read the
  // first byte.
  blocks::for_each_block<block>(
      text, first_is_second_byte, [&](const blocks::text_block_of<block>& b) {
        block_view v{b.offset,
                     b.present,
                     b.bytes.high,
                     b.chars.leads,
                     b.chars.second_bytes,
                     b.bytes.equal(byte),
                     b.bytes.between(low, high),
                     {},
                     {}};
        // Room for two blocks, though without_equal takes only up to the end write_kept returns,
        // and flipped takes exactly one block.
        char written[2 * blocks::size];
        v.without_equal.assign(written, b.bytes.write_kept(~v.equal & b.present, written));
        // Reuses the buffer: without_equal has already been copied out before this overwrites it.
        b.bytes.write_flipped_between(low, high, v.equal, byte, written);
        v.flipped.assign(written, blocks::size);
        views.push_back(std::move(v));
      });
  return views;
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
