/*
 * Checks, each in a child process, that a fatal error ends the program with exit status 255 after
 * telling its cause, whether told on standard error or by a teller the program installs, and that
 * refused memory goes the same way.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "support/fatal_policy.hpp"

namespace mosuo {
namespace {

// The parent sees an exit status of 255 because an exit value of minus one is reduced to its low
// eight bits.
TEST(FatalPolicyDeathTest, NamesTheErrorAndEndsWithMinusOne) {
  EXPECT_EXIT(
      {
        install_fatal_policy(tell_on_standard_error);
        fatal(fatal_reason::element_index, index_below_one);
      },
      testing::ExitedWithCode(255), "element index out of range \\(code 4\\)");
}

TEST(FatalPolicyDeathTest, AProgramsOwnTellerRunsBeforeTheEnd) {
  EXPECT_EXIT(
      {
        install_fatal_policy(
            [](fatal_reason, int code) { std::fprintf(stderr, "shown %d", code); });
        fatal(fatal_reason::element_index, index_past_end);
      },
      testing::ExitedWithCode(255), "shown 1");
}

TEST(FatalPolicyDeathTest, RefusedMemoryIsFatal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator does not call the new handler";
#endif
  // Asking for 2^62 bytes cannot be met, so the installed policy must end the process with its
  // message instead of letting the refusal throw.
  EXPECT_EXIT(
      {
        install_fatal_policy(tell_on_standard_error);
        void* volatile p = ::operator new (std::size_t{1} << 62);
        ::operator delete(p);
      },
      testing::ExitedWithCode(255), "memory for a new value was refused");
}

}  // namespace
}  // namespace mosuo
