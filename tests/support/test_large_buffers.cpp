#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>  // memset
#include <new>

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

}  // namespace
