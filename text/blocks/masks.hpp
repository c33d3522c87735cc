// Sixty-four bytes at a time: masks with one bit a byte (bit i for byte i),
// and which bytes of a block are second bytes of double-byte characters,
// found without stepping byte by byte. The masks of a block come from one of
// the block types beside this file, one for each vector level; what follows
// works on the masks alone and is the same at every level.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>  // memcpy
#include <string_view>

#include "text/machine_words.hpp"

namespace mosuo::blocks {

constexpr std::size_t size = 64;
constexpr std::uint64_t all_bytes = ~std::uint64_t{0};
constexpr std::uint64_t even_bits = 0x5555555555555555;
constexpr std::uint64_t odd_bits = 0xAAAAAAAAAAAAAAAA;

// The bits of the runs of `bits` that begin at a bit of `starts`: adding a
// run's first bit carries through the run and clears it.
constexpr std::uint64_t runs_from(std::uint64_t bits, std::uint64_t starts) {
  return bits & ~(bits + starts);
}

// Lead bytes and second bytes of a block, given its high bytes and whether
// its first byte is the second byte of a character begun before it. In a run
// of high bytes the bytes at even distance from the run's start lead; the
// byte after each lead is its second byte.
struct character_masks {
  std::uint64_t leads, second_bytes;
  bool next_starts_with_second_byte;
};

constexpr character_masks step(std::uint64_t high, bool first_is_second_byte) {
  const std::uint64_t candidates = high & ~std::uint64_t{first_is_second_byte};
  const std::uint64_t starts = candidates & ~(candidates << 1);
  const std::uint64_t leads = (runs_from(candidates, starts & even_bits) & even_bits) |
                              (runs_from(candidates, starts & odd_bits) & odd_bits);
  return {leads, (leads << 1) | std::uint64_t{first_is_second_byte}, (leads >> 63) != 0};
}

// Asks for the bytes a walk at `at` will read a little later. The
// processor's own prefetching falls behind a walk that writes as it reads:
// without this, the commands ran over 100 MB at a third of their speed over
// a megabyte in the cache. The place may lie past the text, where a piece of
// a longer one is walked: a prefetch never faults, and the address is only
// computed as a number, not as a pointer past the text's end.
inline constexpr std::size_t fetched_ahead = 2048;
[[gnu::always_inline]] inline void fetch_ahead(const char* at) {
  __builtin_prefetch(
      reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + fetched_ahead));
}

// One block of a walk through a text: where it starts in the text, its bytes
// and their masks, which of them lead and which are second bytes, and which
// belong to the text (all 64 but in the last block).
template <typename Block>
struct text_block_of {
  std::size_t offset;
  const Block& bytes;
  character_masks chars;
  std::uint64_t present;
};

// Walks a text 64 bytes at a time, handing each block with its masks to
// `visit`, in order. Whether a block starts with a second byte is carried
// from the block before it; the first does if `first_is_second_byte`. The
// last bytes, fewer than a block, are read from a copy padded with zero bytes:
// a zero byte is below 0x80, so the text's own bytes keep the masks that
// stepping gives them, and a lone lead byte at the end is a lead.
// Always inlined: the blocks and the caller's state then stay in registers,
// and the block's instructions are those of the caller's level.
template <typename Block, typename Visit>
[[gnu::always_inline]] inline void for_each_block(std::string_view text, bool first_is_second_byte,
                                                  Visit&& visit) {
  std::size_t offset = 0;
  for (; text.size() - offset >= size; offset += size) {
    fetch_ahead(text.data() + offset);
    const Block b(text.data() + offset);
    const character_masks c = step(b.high, first_is_second_byte);
    visit(text_block_of<Block>{offset, b, c, all_bytes});
    first_is_second_byte = c.next_starts_with_second_byte;
  }
  if (const std::size_t rest = text.size() - offset; rest > 0) {
    char padded[size] = {};
    std::memcpy(padded, text.data() + offset, rest);
    const Block b(padded);
    visit(text_block_of<Block>{offset, b, step(b.high, first_is_second_byte),
                               (std::uint64_t{1} << rest) - 1});
  }
}

// A block as the folded comparison reads it, written at `out`: each ASCII
// capital that starts a character as its small letter.
template <typename Block>
[[gnu::always_inline]] inline void write_folded(const Block& b, std::uint64_t second_bytes,
                                                char* out) {
  b.write_flipped_between('A', 'Z', second_bytes, 0x20, out);
}

// The bytes of a block whose bit in `keep` is set, in order, written at `out`;
// returns the end. Every byte is written and the output moves past the kept
// ones, so the loop has no branch that the text could make hard to predict.
// Up to 64 bytes are written from `out`.
inline char* write_kept_one_by_one(const char* bytes, std::uint64_t keep, char* out) {
  for (int k = 0; k < 8; ++k, keep >>= 8) {
    const std::uint64_t word = machine_words::load(bytes + 8 * k);
    for (int j = 0; j < 8; ++j) {  // shifts by constants
      out[0] = static_cast<char>(word >> (8 * j));
      out += keep >> j & 1;
    }
  }
  return out;
}

// Eight mask bits as eight bytes of 0x01 or 0x00, byte k from bit k.
inline constexpr std::array<std::uint64_t, 256> spread_bits = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned k = 0; k < 8; ++k) {
      if (bits >> k & 1) table[bits] |= std::uint64_t{1} << (8 * k);
    }
  }
  return table;
}();

}  // namespace mosuo::blocks
