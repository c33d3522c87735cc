// The lines of a text met so far, for the removal of repeated lines: an
// open-addressing table made once at the size the text needs, never grown.
// A slot is one word, the line's start in the text and, above it, as many
// bits of its hash as are left over (33 for a gigabyte), so that a probe
// rarely reads a line that is not equal. Eight slots make a bucket, one cache
// line: a hash chooses a bucket and takes its first empty slot, and only a
// full bucket sends it on to the next, so a lookup almost always reads the
// one cache line that was fetched ahead for it.
#pragma once

#include <bit>  // std::bit_width
#include <cstdint>
#include <vector>

#include "text/text.hpp"

namespace mosuo {

class line_set {
 public:
  // Room for `most_lines` different lines of `text`, the table a third empty
  // when they have all come.
  line_set(text_view text, case_sense sense, std::size_t most_lines);
  line_set(const line_set&) = delete;  // its slots point into its own storage
  line_set& operator=(const line_set&) = delete;

  // The bucket a hash probes first, fetched ahead of its use: the table is
  // far larger than the caches, so waiting for each probe would dominate.
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(slots_ + first_slot(hash)); }

  // Then, once that bucket has come, the earlier line a line of `length`
  // bytes with this hash is likely to equal, its start and the line break
  // after it, fetched ahead of the comparison that insert makes: a repeated
  // line otherwise waits for a read from far back in the text. A line met
  // in between is found by insert all the same, only not fetched ahead.
  void prefetch_match(std::uint64_t hash, std::size_t length) const {
    const std::uint64_t* bucket = slots_ + first_slot(hash);
    const std::uint64_t tag = hash << start_bits_ >> start_bits_;
    std::size_t k = 0;
    while (k < bucket_size && (bucket[k] == 0 || bucket[k] >> start_bits_ != tag)) ++k;
    if (k == bucket_size) return;
    const char* earlier = text_.data() + (bucket[k] & start_mask_) - 1;
    fetch_ahead(earlier);
    fetch_ahead(earlier + length + 1);
  }

  // Whether no line met before equals the line of `length` bytes at `start`;
  // from now on it is met. Equal lines must have equal hashes. The line must
  // end where the text ends or before a line break, so that an earlier line
  // with its bytes and a line break after them is that same line.
  bool insert(std::size_t start, std::size_t length, std::uint64_t hash) {
    const std::uint64_t mine = hash << start_bits_ | (start + 1);
    for (std::size_t i = first_slot(hash);; i = i + 1 == slot_count_ ? 0 : i + 1) {
      const std::uint64_t slot = slots_[i];
      if (slot == 0) {
        slots_[i] = mine;
        return true;
      }
      if ((slot ^ mine) >> start_bits_ == 0 && same_line((slot & start_mask_) - 1, start, length)) {
        return false;
      }
    }
  }

 private:
  static constexpr std::size_t bucket_size = 8;  // slots in a cache line

  // A prefetch the compiler keeps: GCC takes __builtin_prefetch for work
  // without effect and drops it, with the reads that lead to it, where
  // nothing else follows from them.
  static void fetch_ahead(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
  }

  // The first slot of a bucket, chosen by the hash's high bits (by a
  // multiplication, for a table of any size); its low bits are the tag above
  // the start.
  std::size_t first_slot(std::uint64_t hash) const {
    __extension__ using wide = unsigned __int128;
    return static_cast<std::size_t>(static_cast<wide>(hash) * (slot_count_ / bucket_size) >> 64) *
           bucket_size;
  }

  // Whether the line at `earlier` has the `length` bytes at `start`.
  bool same_line(std::size_t earlier, std::size_t start, std::size_t length) const;

  text_view text_;
  bool folded_;
  int start_bits_;  // the low bits of a slot: its line's start + 1, so that 0 is empty
  std::uint64_t start_mask_;
  std::size_t slot_count_;
  std::vector<std::uint64_t> storage_;
  std::uint64_t* slots_;  // in storage_, from its first cache line
};

}  // namespace mosuo
