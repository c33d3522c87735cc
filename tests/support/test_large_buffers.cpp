#include <gtest/gtest.h>
#include <malloc.h>        // malloc_usable_size
#include <sys/resource.h>  // getrusage: page faults

#include <cstdint>
#include <cstring>  // memset
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t small = 100, large = std::size_t{16} << 20;

bool aligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Memory from any form of new comes back through plain delete: Qt frees with
// delete what it allocated with nothrow new. Each row is written whole, so a
// sanitizer sees every byte used and every block freed exactly once.
TEST(LargeBuffers, EveryFormOfNewMeetsPlainDelete) {
  for (const std::size_t size : {std::size_t{0}, small, large}) {
    SCOPED_TRACE(size);
    void* p = ::operator new(size);
    std::memset(p, 1, size);
    ::operator delete(p);

    p = ::operator new[](size);
    std::memset(p, 1, size);
    ::operator delete[](p);

    p = ::operator new(size, std::nothrow);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, size);
    ::operator delete(p);

    p = ::operator new[](size, std::nothrow);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, size);
    ::operator delete[](p);

    p = ::operator new(size);
    ::operator delete(p, size);
  }
}

TEST(LargeBuffers, AlignedFormsKeepTheirAlignment) {
  for (const std::size_t size : {small, large}) {
    for (const std::size_t alignment : {std::size_t{64}, std::size_t{4096}, std::size_t{8} << 20}) {
      SCOPED_TRACE(testing::Message() << size << " at " << alignment);
      const auto a = static_cast<std::align_val_t>(alignment);
      void* p = ::operator new(size, a);
      EXPECT_TRUE(aligned(p, alignment));
      std::memset(p, 1, size);
      ::operator delete(p, a);

      p = ::operator new[](size, a, std::nothrow);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(aligned(p, alignment));
      ::operator delete[](p, size, a);
    }
  }
}

TEST(LargeBuffers, RefusedMemoryThrowsOrGivesNull) {
  constexpr std::size_t absurd = std::size_t{1} << 62;
  EXPECT_THROW(static_cast<void>(::operator new(absurd)), std::bad_alloc);
  EXPECT_EQ(::operator new(absurd, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](absurd, std::align_val_t{64}, std::nothrow), nullptr);
}

long page_faults_so_far() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// Large blocks freed are kept and handed to the next large allocations they
// fit, two at a time as a command takes its result and its marks: whole,
// writable to the end and at the alignment asked for, their pages still there
// (a fresh block faults at least once per 2 MiB as it is written; only a
// machine short of memory takes a kept block's pages back).
TEST(LargeBuffers, FreedLargeBlocksServeTheNextThatFit) {
  constexpr std::size_t longer = 8 * large, shorter = large;
  void* result = ::operator new(longer);
  void* marks = ::operator new(shorter);
  std::memset(result, 1, longer);
  std::memset(marks, 1, shorter);
  ::operator delete(marks);
  ::operator delete(result);

  const long faults_before = page_faults_so_far();
  constexpr std::size_t a_little_shorter = shorter - (std::size_t{3} << 20);
  void* marks_again = ::operator new(a_little_shorter);
  void* result_again = ::operator new(longer);
  std::memset(marks_again, 2, a_little_shorter);
  std::memset(result_again, 2, longer);
  EXPECT_EQ(marks_again, marks);
  EXPECT_EQ(result_again, result);
  const long faults = page_faults_so_far() - faults_before;
  EXPECT_LT(faults, 2) << faults;
  ::operator delete(result_again);
  ::operator delete(marks_again);

  // One of the two taken, then an allocation that the other does not fit
  // (it is too long): only the other is given back, the one taken stays whole.
  void* taken = ::operator new(shorter);
  const auto wide = static_cast<std::align_val_t>(std::size_t{8} << 20);
  void* aligned_wide = ::operator new(shorter, wide);
  EXPECT_TRUE(aligned(aligned_wide, std::size_t{8} << 20));
  std::memset(taken, 3, shorter);
  std::memset(aligned_wide, 3, shorter);
  ::operator delete(aligned_wide, wide);
  ::operator delete(taken);
}

// A block far longer than asked is not handed out: its owner would hold
// memory it never asked for.
TEST(LargeBuffers, AFarLongerBlockIsNotReused) {
  void* longer = ::operator new(8 * large);
  std::memset(longer, 1, 8 * large);
  ::operator delete(longer);

  void* p = ::operator new(large);
  EXPECT_LE(malloc_usable_size(p), 2 * large);
  std::memset(p, 2, large);
  ::operator delete(p);
}

// Threads allocating and freeing large blocks at once never share one: each
// marks every page of its block with its own number and finds it unchanged.
TEST(LargeBuffers, AKeptBlockHasOneOwnerAtATime) {
  constexpr int threads = 4, rounds = 200;
  constexpr std::size_t page = 4096;
  std::vector<std::thread> workers;
  std::vector<int> clashes(threads, 0);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t, &clashes] {
      for (int round = 0; round < rounds; ++round) {
        const std::size_t size =
            large + static_cast<std::size_t>(round % 3) * (std::size_t{1} << 20);
        auto* block = static_cast<unsigned char*>(::operator new(size));
        const auto mark = static_cast<unsigned char>(t * rounds + round);
        for (std::size_t at = 0; at < size; at += page) block[at] = mark;
        block[size - 1] = mark;
        std::this_thread::yield();
        for (std::size_t at = 0; at < size; at += page) clashes[t] += block[at] != mark;
        clashes[t] += block[size - 1] != mark;
        ::operator delete(block);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(clashes, std::vector<int>(threads, 0));
}

#if defined(__SANITIZE_ADDRESS__)
// A kept block is nobody's: the address sanitizer still reports a use of a
// large block after its delete.
TEST(LargeBuffersDeathTest, AUseOfAKeptBlockIsReported) {
  auto* block = static_cast<char*>(::operator new(large));
  char* volatile stale = block;  // the use after delete is meant: no warning for it
  ::operator delete(block);
  EXPECT_DEATH(*stale = 1, "use-after-poison");
}
#endif

}  // namespace
