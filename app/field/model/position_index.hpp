// An ascending list of byte positions (the starts of a field's visual lines),
// kept in blocks of 32-bit offsets from a 64-bit base: four bytes an entry,
// and an edit shifts every later position by changing one base a block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mosuo::field {

class position_index {
 public:
  std::int64_t count() const { return count_; }
  std::int64_t at(std::int64_t k) const;

  // The index of the last entry at or before `position` (the first entry is
  // at or before every position asked for).
  std::int64_t find(std::int64_t position) const;

  // Replaces the entries [first, last) by `entries` and moves every entry
  // from `last` on by `shift`. The result must stay ascending.
  void splice(std::int64_t first, std::int64_t last, std::span<const std::int64_t> entries,
              std::int64_t shift);

  void assign(std::span<const std::int64_t> entries) { splice(0, count_, entries, 0); }

  // Building the list from its start: cleared, then each entry after the last.
  void clear();
  void push_back(std::int64_t position);
  // Every entry of `more`, moved by `shift`, after the last: its blocks move
  // over whole, however many entries they hold.
  void append(position_index&& more, std::int64_t shift);

  // Bytes held, for the memory account.
  std::int64_t memory() const;

 private:
  struct block {
    std::int64_t base = 0;
    std::vector<std::uint32_t> offsets;  // entry = base + offset
  };
  std::int64_t block_of_index(std::int64_t k) const;
  void rebuild_starts();

  std::vector<block> blocks_;
  std::vector<std::int64_t> first_index_;  // the index of each block's first entry
  std::int64_t count_ = 0;
};

}  // namespace mosuo::field
