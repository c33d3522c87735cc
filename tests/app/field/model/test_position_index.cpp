// The block index of positions against a plain vector under random splices.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/position_index.hpp"

namespace mosuo::field {
namespace {

// Each round replaces the entries at indices first to last-1 with new ones and shifts every later
// entry by shift. Index 0 is never removed, because first is at least 1.
TEST(PositionIndex, RandomSplicesMatchAPlainVector) {
  std::mt19937 random(11);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  std::vector<std::int64_t> model{0};
  position_index index;
  index.assign(model);
  for (int round = 0; round < 3000; ++round) {
    const auto count = static_cast<std::int64_t>(model.size());
    // Big splices now and then cross many blocks; gaps past 2^32 force new blocks.
    const std::int64_t first = number(1, count);
    const std::int64_t last = number(first, std::min(count, first + (round % 20 == 0 ? 20000 : 5)));
    // New entries must fall strictly between low and high, so the model stays strictly increasing.
    // low is the kept entry before the splice. high is the shifted next entry, or low + 2^34 when
    // the splice runs to the end.
    const std::int64_t low = model[static_cast<std::size_t>(first - 1)];
    const std::int64_t shift = number(-3, round % 50 == 0 ? (std::int64_t{1} << 33) : 40);
    const std::int64_t high = last < count ? model[static_cast<std::size_t>(last)] + shift
                                           : low + (std::int64_t{1} << 34);
    // Skips rounds where no value fits between low and high, such as low 10 and high 11. This also
    // stops a negative shift from pulling later entries down to low or below.
    if (high <= low + 1) continue;
    std::vector<std::int64_t> entries(
        static_cast<std::size_t>(number(0, round % 30 == 0 ? 9000 : 6)));
    for (std::int64_t& e : entries) e = number(low + 1, high - 1);
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    index.splice(first, last, entries, shift);
    std::vector<std::int64_t> next(model.begin(), model.begin() + first);
    next.insert(next.end(), entries.begin(), entries.end());
    for (std::int64_t k = last; k < count; ++k)
      next.push_back(model[static_cast<std::size_t>(k)] + shift);
    model = std::move(next);
    ASSERT_EQ(index.count(), static_cast<std::int64_t>(model.size()));
    for (int probe = 0; probe < 20; ++probe) {
      const auto k = static_cast<std::size_t>(number(0, index.count() - 1));
      ASSERT_EQ(index.at(static_cast<std::int64_t>(k)), model[k]);
      const std::int64_t position = model[k] + number(0, 3);
      // find should give the last entry not above position. For example, with model {0, 5, 9} and
      // position 7, upper_bound lands on index 2, so 1 is expected.
      const auto expected =
          std::upper_bound(model.begin(), model.end(), position) - model.begin() - 1;
      ASSERT_EQ(index.find(position), expected);
    }
  }
}

TEST(PositionIndex, FourBytesAnEntry) {
  std::vector<std::int64_t> entries(1'000'000);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::int64_t>(i) * 40;
  position_index index;
  index.assign(entries);
  // A limit of 4.2 MB for a million entries allows about 4.2 bytes per entry.
  EXPECT_LT(index.memory(), 4'200'000);
  // 1599 lies between entry 39 (1560) and entry 40 (1600), so find gives 39.
  EXPECT_EQ(index.find(39 * 40 + 39), 39);
}

}  // namespace
}  // namespace mosuo::field
