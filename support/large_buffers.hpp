// What the programs' allocator of large buffers (large_buffers.cpp, linked
// into the programs in place of the global operator new) offers beside it.
#pragma once

namespace mosuo {

// Gives back every large block kept for the next large allocation, so that
// the next one takes fresh memory, as it would after a refusal.
void give_back_kept_blocks();

}  // namespace mosuo
