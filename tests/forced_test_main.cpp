// The main of the core's tests: the choices a tester forces first, as in the
// programs, then every test.
#include <gtest/gtest.h>

#include "support/forced_choices.hpp"

int main(int argc, char** argv) {
  if (const int refused = mosuo::make_forced_choices()) return refused;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
