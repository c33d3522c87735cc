/*
 * Keeps ascending positions in blocks, each holding up to 4096 32-bit offsets from its own 64-bit
 * base. first_index_ gives each block's first entry index, so looking up by index or by position
 * is two binary searches. push_back and append build the list from its start and update
 * first_index_ and count_ as they go. splice rewrites only the blocks an edit touches, moves the
 * bases of the later blocks, and then recomputes first_index_ and count_ for all blocks.
 */
#include "model/position_index.hpp"

#include <algorithm>
#include <limits>

namespace mosuo::field {
namespace {

constexpr std::size_t block_entries = 4096;
// No offset may exceed this, so it always fits the block's 32-bit field.
constexpr std::int64_t largest_offset = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::int64_t position_index::block_of_index(std::int64_t k) const {
  // With first_index_ {0, 4096}, k 4095 gives block 0 and k 4096 gives block 1.
  return std::upper_bound(first_index_.begin(), first_index_.end(), k) - first_index_.begin() - 1;
}

std::int64_t position_index::at(std::int64_t k) const {
  const auto index = static_cast<std::size_t>(block_of_index(k));
  const block& b = blocks_[index];
  return b.base + b.offsets[static_cast<std::size_t>(k - first_index_[index])];
}

std::int64_t position_index::find(std::int64_t position) const {
  const auto later = std::upper_bound(blocks_.begin(), blocks_.end(), position,
                                      [](std::int64_t p, const block& b) { return p < b.base; });
  // A position before the first base returns entry 0, which matches the header's rule that the
  // first entry is at or before every position asked for.
  if (later == blocks_.begin()) return 0;
  const auto index = static_cast<std::size_t>(later - blocks_.begin() - 1);
  const block& b = blocks_[index];
  const std::int64_t offset = position - b.base;
  // Offsets within a block never exceed largest_offset, so clamping a far-away position keeps the
  // upper_bound result while letting it fit 32 bits.
  const auto clamped = static_cast<std::uint32_t>(std::min(offset, largest_offset));
  const auto inside =
      std::upper_bound(b.offsets.begin(), b.offsets.end(), clamped) - b.offsets.begin() - 1;
  return first_index_[index] + inside;
}

void position_index::splice(std::int64_t first, std::int64_t last,
                            std::span<const std::int64_t> entries, std::int64_t shift) {
  // The blocks the change touches are written out as positions and cut into
  // blocks again; every later block only moves its base.
  std::size_t from_block = blocks_.size();
  std::size_t to_block = blocks_.size();
  if (!blocks_.empty()) {
    // Indices are clamped to the last entry, so that `last` equal to count_ still names a block.
    from_block = static_cast<std::size_t>(block_of_index(std::min(first, count_ - 1)));
    to_block = static_cast<std::size_t>(block_of_index(std::min(last, count_ - 1))) + 1;
    // When entries are appended at the end, the last block is reopened so that it can be filled up
    // before new blocks are made.
    if (first == count_) from_block = blocks_.size() - 1;
  } else {
    from_block = to_block = 0;
  }
  std::vector<std::int64_t> positions;
  std::vector<std::int64_t> after;
  for (std::size_t i = from_block; i < to_block; ++i) {
    const block& b = blocks_[i];
    for (std::size_t j = 0; j < b.offsets.size(); ++j) {
      const std::int64_t k = first_index_[i] + static_cast<std::int64_t>(j);
      if (k < first) positions.push_back(b.base + b.offsets[j]);
      // Kept entries after the change take `shift` here, since their block is rebuilt from
      // absolute positions.
      if (k >= last) after.push_back(b.base + b.offsets[j] + shift);
    }
  }
  positions.insert(positions.end(), entries.begin(), entries.end());
  positions.insert(positions.end(), after.begin(), after.end());

  std::vector<block> rebuilt;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (rebuilt.empty() || rebuilt.back().offsets.size() == block_entries ||
        positions[i] - rebuilt.back().base > largest_offset) {
      rebuilt.push_back({positions[i], {}});
      rebuilt.back().offsets.reserve(std::min(block_entries, positions.size() - i));
    }
    rebuilt.back().offsets.push_back(
        static_cast<std::uint32_t>(positions[i] - rebuilt.back().base));
  }
  // Blocks after the touched ones are not rebuilt; changing one base moves all their entries.
  for (std::size_t i = to_block; i < blocks_.size(); ++i) blocks_[i].base += shift;
  const auto from_at = blocks_.begin() + static_cast<std::ptrdiff_t>(from_block);
  blocks_.erase(from_at,
                blocks_.begin() + static_cast<std::ptrdiff_t>(std::max(from_block, to_block)));
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(from_block),
                 std::make_move_iterator(rebuilt.begin()), std::make_move_iterator(rebuilt.end()));
  rebuild_starts();
}

void position_index::clear() {
  blocks_.clear();
  first_index_.clear();
  count_ = 0;
}

void position_index::push_back(std::int64_t position) {
  // Uses the same rule for starting a block as splice, so blocks built either way are alike.
  if (blocks_.empty() || blocks_.back().offsets.size() == block_entries ||
      position - blocks_.back().base > largest_offset) {
    blocks_.push_back({position, {}});
    blocks_.back().offsets.reserve(block_entries);
    first_index_.push_back(count_);
  }
  blocks_.back().offsets.push_back(static_cast<std::uint32_t>(position - blocks_.back().base));
  ++count_;
}

void position_index::append(position_index&& more, std::int64_t shift) {
  // Whole blocks are moved without being refilled, so the blocks before them may be left only
  // partly full.
  for (block& b : more.blocks_) {
    b.base += shift;
    first_index_.push_back(count_);
    count_ += static_cast<std::int64_t>(b.offsets.size());
    blocks_.push_back(std::move(b));
  }
  more.clear();
}

void position_index::rebuild_starts() {
  first_index_.resize(blocks_.size());
  count_ = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    first_index_[i] = count_;
    count_ += static_cast<std::int64_t>(blocks_[i].offsets.size());
  }
}

std::int64_t position_index::memory() const {
  std::int64_t bytes = static_cast<std::int64_t>(blocks_.capacity() * sizeof(block) +
                                                 first_index_.capacity() * sizeof(std::int64_t));
  for (const block& b : blocks_)
    bytes += static_cast<std::int64_t>(b.offsets.capacity() * sizeof(std::uint32_t));
  return bytes;
}

}  // namespace mosuo::field
