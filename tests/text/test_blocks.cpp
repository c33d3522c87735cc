// The block masks and the walk over blocks against byte-by-byte stepping.
#include <gtest/gtest.h>

#include <algorithm>  // std::min, std::max
#include <random>
#include <string>
#include <vector>

#include "random_text.hpp"
#include "text/blocks.hpp"

#if defined(MOSUO_PORTABLE_BLOCKS) && defined(MOSUO_SSE2_BLOCKS)
#error "the portable build must take the word-at-a-time masks"
#endif

namespace mosuo {
namespace {

TEST(Blocks, MasksAndCharactersMatchByteByByteStepping) {
  random_text::generator gen(21);
  std::mt19937 rng(22);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // runs of high and low bytes of every length, and plain random bytes
    while (bytes.size() < 64) {
      if (round % 3 == 1) {
        bytes += static_cast<char>(rng());
        continue;
      }
      const std::string piece = gen.text(6);
      bytes += round % 3 == 0 ? std::string(gen.number(0, 9), '\xD6') + piece : piece;
    }
    bytes.resize(64);
    const bool first_is_second_byte = rng() & 1;
    const blocks::block b(bytes.data());
    const blocks::characters c = blocks::step(b.high, first_is_second_byte);
    // a byte of the block, or one that differs from it in the high bit only
    const auto wanted = static_cast<unsigned char>(bytes[rng() % 64] ^ (rng() & 0x80));
    // a range around the wanted byte, often one of its ends, at times all 256
    const int from = round % 7 == 0 ? 0 : std::max(0, wanted - static_cast<int>(rng() % 4 * 40));
    const int to = round % 7 == 0 ? 255 : std::min(255, wanted + static_cast<int>(rng() % 4 * 40));

    std::uint64_t high = 0, spaces = 0, equal = 0, between = 0, leads = 0, second_bytes = 0;
    bool second = first_is_second_byte;
    for (int i = 0; i < 64; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      high |= std::uint64_t{byte >= 0x80} << i;
      spaces |= std::uint64_t{byte == ' '} << i;
      equal |= std::uint64_t{byte == wanted} << i;
      between |= std::uint64_t{byte >= from && byte <= to} << i;
      second_bytes |= std::uint64_t{second} << i;
      const bool lead = !second && byte >= 0x80;
      leads |= std::uint64_t{lead} << i;
      second = lead;
    }
    ASSERT_EQ(b.high, high) << testing::PrintToString(bytes);
    ASSERT_EQ(b.equal(' '), spaces) << testing::PrintToString(bytes);
    ASSERT_EQ(b.equal(wanted), equal) << testing::PrintToString(bytes) << " " << int{wanted};
    ASSERT_EQ(b.between(static_cast<unsigned char>(from), static_cast<unsigned char>(to)), between)
        << testing::PrintToString(bytes) << " " << from << " to " << to;
    ASSERT_EQ(c.leads, leads) << testing::PrintToString(bytes) << " " << first_is_second_byte;
    ASSERT_EQ(c.second_bytes, second_bytes) << testing::PrintToString(bytes);
    ASSERT_EQ(c.next_starts_with_second_byte, second);
  }
}

TEST(Blocks, WalkCarriesSteppingAcrossBlocksAndThroughTheLastBytes) {
  random_text::generator gen(23);
  for (int round = 0; round < 5000; ++round) {
    const std::string t = round % 2 == 0 ? gen.long_text(300) : gen.text(70);
    const bool first_is_second_byte = gen.coin();
    // byte-by-byte stepping over the whole text
    std::vector<bool> leads, second_bytes;
    bool second = first_is_second_byte;
    for (const char c : t) {
      const bool lead = !second && static_cast<unsigned char>(c) >= 0x80;
      leads.push_back(lead);
      second_bytes.push_back(second);
      second = lead;
    }
    std::size_t next_offset = 0;
    blocks::for_each_block(t, first_is_second_byte, [&](const blocks::text_block& b) {
      ASSERT_EQ(b.offset, next_offset);
      const std::size_t count = std::min(blocks::size, t.size() - b.offset);
      ASSERT_EQ(b.present, count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1);
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = b.offset + k;
        ASSERT_EQ((b.chars.leads >> k & 1) != 0, leads[i])
            << testing::PrintToString(t) << " at " << i;
        ASSERT_EQ((b.chars.second_bytes >> k & 1) != 0, second_bytes[i])
            << testing::PrintToString(t) << " at " << i;
        ASSERT_EQ((b.bytes.equal(' ') >> k & 1) != 0, t[i] == ' ');
        ASSERT_EQ(b.bytes.word(static_cast<int>(k / 8)) >> (8 * (k % 8)) & 0xFF,
                  static_cast<unsigned char>(t[i]));
      }
      next_offset += blocks::size;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(next_offset, (t.size() + 63) / 64 * 64) << "every byte is walked once";
  }
}

TEST(Blocks, SpreadBitsMakesOneByteABit) {
  EXPECT_EQ(blocks::spread_bits[0x00], 0u);
  EXPECT_EQ(blocks::spread_bits[0x01], 0x01u);
  EXPECT_EQ(blocks::spread_bits[0x81], 0x0100000000000001u);
  EXPECT_EQ(blocks::spread_bits[0xFF], 0x0101010101010101u);
}

}  // namespace
}  // namespace mosuo
