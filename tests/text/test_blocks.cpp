// The block masks and the walk over blocks against byte-by-byte stepping, at
// the level the kernels run (the core's tests run once for each level).
#include <gtest/gtest.h>

#include <algorithm>  // std::min, std::max
#include <random>
#include <string>
#include <vector>

#include "random_text.hpp"
#include "text/blocks.hpp"  // the baseline walk; the level-independent masks
#include "text/kernels.hpp"

namespace mosuo {
namespace {

// What the blocks should see, byte by byte.
struct stepped {
  // leads[i] is true when byte i starts a double-byte character, and second_bytes[i] when it is
  // the second byte of one.
  std::vector<bool> leads, second_bytes;
  // The state after the last byte, seeded from the caller's first_is_second_byte.
  bool next_is_second_byte;
};

stepped step_bytes(const std::string& t, bool first_is_second_byte) {
  stepped s{{}, {}, first_is_second_byte};
  for (const char c : t) {
    // A high byte is a lead only when it is not itself a second byte, so "\xD6\xD6\xD6" steps as
    // lead, second byte, lead.
    const bool lead = !s.next_is_second_byte && static_cast<unsigned char>(c) >= 0x80;
    s.leads.push_back(lead);
    s.second_bytes.push_back(s.next_is_second_byte);
    s.next_is_second_byte = lead;
  }
  return s;
}

TEST(Blocks, MasksAndWritesMatchByteByByteStepping) {
  random_text::generator gen(21);
  std::mt19937 rng(22);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // runs of high and low bytes of every length, and plain random bytes
    while (bytes.size() < 64) {
      // Round modulo 3: 1 takes raw random bytes, 0 puts runs of up to nine D6 lead bytes before
      // tricky text, and 2 takes tricky text alone.
      if (round % 3 == 1) {
        bytes += static_cast<char>(rng());
        continue;
      }
      const std::string piece = gen.text(6);
      bytes += round % 3 == 0 ? std::string(gen.number(0, 9), '\xD6') + piece : piece;
    }
    // Exactly one block of 64 bytes, so describe_blocks must return a single view.
    bytes.resize(64);
    const bool first_is_second_byte = rng() & 1;
    // a byte of the block, or one that differs from it in the high bit only
    const auto wanted = static_cast<unsigned char>(bytes[rng() % 64] ^ (rng() & 0x80));
    // a range around the wanted byte, often one of its ends, at times all 256
    const int from = round % 7 == 0 ? 0 : std::max(0, wanted - static_cast<int>(rng() % 4 * 40));
    // Every seventh round the range is all of 0 to 255; otherwise both ends sit 0 to 120 away from
    // the wanted byte, clamped to the byte range.
    const int to = round % 7 == 0 ? 255 : std::min(255, wanted + static_cast<int>(rng() % 4 * 40));
    const std::vector<block_view> views = active_kernels().describe_blocks(
        bytes, first_is_second_byte, wanted, static_cast<unsigned char>(from),
        static_cast<unsigned char>(to));
    ASSERT_EQ(views.size(), 1u);
    const block_view& b = views[0];

    // Bit i of each mask stands for byte i of the block.
    std::uint64_t high = 0, equal = 0, between = 0, leads = 0, second_bytes = 0;
    std::string without_equal, flipped;
    const stepped s = step_bytes(bytes, first_is_second_byte);
    for (int i = 0; i < 64; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      high |= std::uint64_t{byte >= 0x80} << i;
      equal |= std::uint64_t{byte == wanted} << i;
      const bool in_range = byte >= from && byte <= to;
      between |= std::uint64_t{in_range} << i;
      leads |= std::uint64_t{s.leads[i]} << i;
      second_bytes |= std::uint64_t{s.second_bytes[i]} << i;
      if (byte != wanted) without_equal += bytes[i];
      // Bytes in the range other than the wanted byte are XORed with it; all other bytes, the
      // wanted byte included, are kept.
      flipped += static_cast<char>(in_range && byte != wanted ? byte ^ wanted : byte);
    }
    const std::string shown = testing::PrintToString(bytes);
    ASSERT_EQ(b.high, high) << shown;
    ASSERT_EQ(b.equal, equal) << shown << " " << int{wanted};
    ASSERT_EQ(b.between, between) << shown << " " << from << " to " << to;
    ASSERT_EQ(b.leads, leads) << shown << " " << first_is_second_byte;
    ASSERT_EQ(b.second_bytes, second_bytes) << shown;
    ASSERT_EQ(b.without_equal, without_equal) << shown << " " << int{wanted};
    ASSERT_EQ(b.flipped, flipped) << shown << " " << from << " to " << to;
  }
}

TEST(Blocks, WalkCarriesSteppingAcrossBlocksAndThroughTheLastBytes) {
  random_text::generator gen(23);
  for (int round = 0; round < 5000; ++round) {
    // Even rounds span several blocks and end in a partial one; odd rounds are up to 70 bytes and
    // may be empty, giving no views.
    const std::string t = round % 2 == 0 ? gen.long_text(300) : gen.text(70);
    const bool first_is_second_byte = gen.coin();
    const stepped s = step_bytes(t, first_is_second_byte);
    const std::vector<block_view> views =
        active_kernels().describe_blocks(t, first_is_second_byte, ' ', 0, 0);
    // Ceiling division: 65 bytes give 2 blocks, 0 bytes give none.
    ASSERT_EQ(views.size(), (t.size() + 63) / 64) << "every byte is walked once";
    for (std::size_t n = 0; n < views.size(); ++n) {
      const block_view& b = views[n];
      ASSERT_EQ(b.offset, 64 * n);
      const std::size_t count = std::min(blocks::size, t.size() - b.offset);
      // A full block is handled apart because shifting a 64-bit value by 64 is undefined; 5 bytes
      // give the mask 0x1F.
      ASSERT_EQ(b.present, count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1);
      // The wanted byte is ' ', so without_equal holds the block minus its spaces.
      ASSERT_EQ(b.without_equal.size(),
                count - std::count(t.begin() + b.offset, t.begin() + b.offset + count, ' '));
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = b.offset + k;
        ASSERT_EQ((b.leads >> k & 1) != 0, s.leads[i]) << testing::PrintToString(t) << " at " << i;
        ASSERT_EQ((b.second_bytes >> k & 1) != 0, s.second_bytes[i])
            << testing::PrintToString(t) << " at " << i;
        ASSERT_EQ((b.equal >> k & 1) != 0, t[i] == ' ');
        // The range is 0 to 0, and the generated texts hold no zero byte, so every byte is
        // unchanged.
        ASSERT_EQ(b.flipped[k], t[i]) << "only the zero bytes are in the range";
      }
    }
    // the baseline walk that code outside the kernels takes sees the same
    std::size_t n = 0;
    // n walks the views alongside the callback, so each baseline block is compared with the view
    // at the same place.
    blocks::for_each_block(t, first_is_second_byte, [&](const blocks::text_block& b) {
      EXPECT_EQ(b.offset, views[n].offset);
      EXPECT_EQ(b.chars.leads, views[n].leads);
      EXPECT_EQ(b.chars.second_bytes, views[n].second_bytes);
      EXPECT_EQ(b.bytes.equal(' '), views[n].equal);
      ++n;
    });
  }
}

TEST(Blocks, SpreadBitsMakesOneByteABit) {
  EXPECT_EQ(blocks::spread_bits[0x00], 0u);
  EXPECT_EQ(blocks::spread_bits[0x01], 0x01u);
  // Bit k of the byte becomes the low bit of byte k of the word: 0x81 sets bytes 0 and 7.
  EXPECT_EQ(blocks::spread_bits[0x81], 0x0100000000000001u);
  EXPECT_EQ(blocks::spread_bits[0xFF], 0x0101010101010101u);
}

}  // namespace
}  // namespace mosuo
