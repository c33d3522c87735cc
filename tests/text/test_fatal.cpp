/*
 * Death tests for the fatal path: an installed handler prints the code and exits with 3, while
 * clearing the handler must end the process by abort.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "text/fatal.hpp"

namespace mosuo {
namespace {

TEST(FatalDeathTest, TheInstalledHandlerTellsTheError) {
  EXPECT_EXIT(
      {
        set_fatal_handler([](fatal_reason, int code) {
          std::fprintf(stderr, "told %d", code);
          // std::_Exit ends the child at once, without atexit handlers, so exit code 3 reaches
          // ExitedWithCode.
          std::_Exit(3);
        });
        fatal(fatal_reason::element_index, index_past_end);
      },
      testing::ExitedWithCode(3), "told 1");
}

TEST(FatalDeathTest, WithoutAHandlerTheProcessAborts) {
  EXPECT_DEATH(
      {
        set_fatal_handler(nullptr);
        fatal(fatal_reason::element_index, index_below_one);
      },
      "");
}

}  // namespace
}  // namespace mosuo
