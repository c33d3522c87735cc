// The one choice of kernels: the widest level the processor has, or the one
// MOSUO_KERNELS forces; a level that cannot run is refused at start-up.
#include <gtest/gtest.h>
#include <sys/wait.h>  // WEXITSTATUS
#include <unistd.h>    // readlink

#include <cstdio>  // popen
#include <cstdlib>
#include <string>

#include "text/kernels.hpp"

namespace mosuo {
namespace {

// With MOSUO_KERNELS set and not empty, the active level's name must equal the variable's text
// exactly; otherwise no level ordered above the active one may be runnable here, which makes the
// active level the widest.
TEST(Kernels, TheForcedLevelRunsOrElseTheWidest) {
  const char* forced = std::getenv("MOSUO_KERNELS");
  if (forced != nullptr && *forced != '\0') {
    EXPECT_EQ(name_of(active_kernels().level), forced);
    return;
  }
  for (const kernel_level level : kernel_levels) {
    if (level > active_kernels().level) {
      EXPECT_FALSE(processor_has(level)) << name_of(level) << " is wider and would run";
    }
  }
  EXPECT_TRUE(processor_has(active_kernels().level));
  EXPECT_TRUE(processor_has(kernel_level::portable)) << "every processor runs the portable level";
}

// The child's exit code, or -1 when it could not be started or did not exit normally, with
// everything it wrote to both streams.
struct outcome {
  int status;
  std::string said;
};

// This test program started again with MOSUO_KERNELS set, listing its tests.
outcome start_with_kernels(const std::string& value) {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from length alone; one byte of the
  // buffer stays spare.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {-1, "no path to this program"};
  const std::string command =
      "MOSUO_KERNELS=" + value + " '" + std::string(path, length) + "' --gtest_list_tests 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return {-1, "not started"};
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
  const int status = pclose(out);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

TEST(Kernels, ANameThatIsNoLevelStopsTheProgram) {
  const outcome o = start_with_kernels("avx3");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.said, "mosuo: MOSUO_KERNELS=avx3 names no level: portable, sse2, avx2 or avx512\n");
}

// Tries only the first level the processor lacks, then returns; the skip below is reached only
// when processor_has holds for every level in kernel_levels.
TEST(Kernels, ALevelTheProcessorLacksStopsTheProgramAsSkipped) {
  for (const kernel_level level : kernel_levels) {
    if (processor_has(level)) continue;
    const outcome o = start_with_kernels(std::string(name_of(level)));
    EXPECT_EQ(o.status, 77) << name_of(level);
    EXPECT_NE(o.said.find("this processor lacks"), std::string::npos) << o.said;
    return;
  }
  GTEST_SKIP() << "this processor has every level";
}

}  // namespace
}  // namespace mosuo
