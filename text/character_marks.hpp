// One bit for each byte of a run of text: whether the byte starts a
// character. The repeated deletion keeps one for its stack of kept bytes.
#pragma once

#include <cstdint>
#include <memory>  // make_unique_for_overwrite

namespace mosuo {

class character_marks {
 public:
  // Room for `size` marks and the 64 that a block may write past them. No
  // mark is cleared first: each is written before it is read.
  explicit character_marks(std::size_t size)
      : words_(std::make_unique_for_overwrite<std::uint64_t[]>(size / 64 + 2)) {}

  bool operator[](std::size_t i) const { return words_[i / 64] >> (i % 64) & 1; }
  void set(std::size_t i, bool starts) {
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    words_[i / 64] = (words_[i / 64] & ~bit) | (std::uint64_t{starts} << (i % 64));
  }
  // The marks from `at` on are the 64 bits of `starts`, bit k for byte at + k.
  void set_block(std::size_t at, std::uint64_t starts) {
    const unsigned shift = at % 64;
    std::uint64_t* const w = &words_[at / 64];
    if (shift == 0) {
      w[0] = starts;
      return;
    }
    w[0] = (w[0] & ((std::uint64_t{1} << shift) - 1)) | starts << shift;
    w[1] = starts >> (64 - shift);
  }

 private:
  std::unique_ptr<std::uint64_t[]> words_;
};

}  // namespace mosuo
