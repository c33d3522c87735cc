// The blocks of 64 bytes for code outside the kernels: those of the baseline
// level, SSE2 on x86-64 and words of eight bytes elsewhere, which any
// processor of the build's kind runs. The kernels (text/kernels/) take their
// own level's.
#pragma once

#include <string_view>

#include "text/blocks/masks.hpp"
#include "text/blocks/portable.hpp"
#if defined(__SSE2__)
#include "text/blocks/sse2.hpp"
#endif

namespace mosuo::blocks {

#if defined(__SSE2__)
using block = sse2_block;
#else
using block = portable_block;
#endif
using text_block = text_block_of<block>;

template <typename Visit>
[[gnu::always_inline]] inline void for_each_block(std::string_view text, bool first_is_second_byte,
                                                  Visit&& visit) {
  for_each_block<block>(text, first_is_second_byte, visit);
}

}  // namespace mosuo::blocks
