/*
 * Holds the one table of block loops every command calls through, chosen among the levels compiled
 * into this build. Each level maps to its table and is checked against the processor's features
 * with GCC's CPU builtins. On the first call to active, the widest level the processor has is
 * taken and kept in a function-local static. use_kernels overwrites that pointer afterwards.
 */
#include "text/kernels.hpp"

namespace mosuo {

// Each level's table, from text/kernels/table.cpp compiled for it.
namespace portable {
extern const kernels table;
}
#if defined(__x86_64__)
namespace sse2 {
extern const kernels table;
}
namespace avx2 {
extern const kernels table;
}
namespace avx512 {
extern const kernels table;
}
#endif

namespace {

// The table of a level compiled into this build, or null: on other than x86-64 only portable has
// one.
const kernels* table_of(kernel_level level) {
  switch (level) {
    case kernel_level::portable:
      return &portable::table;
#if defined(__x86_64__)
    case kernel_level::sse2:
      return &sse2::table;
    case kernel_level::avx2:
      return &avx2::table;
    case kernel_level::avx512:
      return &avx512::table;
#endif
    default:
      return nullptr;
  }
}

// The processor's features that each level's code uses (text/target.hpp);
// libgcc's answers include whether the system saves the wider registers.
bool features_of(kernel_level level) {
#if defined(__x86_64__)
  // Readies the feature answers before __builtin_cpu_supports is asked.
  __builtin_cpu_init();
  // AVX2 also needs BMI, BMI2 and POPCNT, and AVX-512 needs all of these together with its five
  // subsets.
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  switch (level) {
    case kernel_level::portable:
    case kernel_level::sse2:
      return true;
    case kernel_level::avx2:
      return avx2;
    case kernel_level::avx512:
      return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
             __builtin_cpu_supports("avx512vbmi2");
  }
  return false;
#else
  return level == kernel_level::portable;
#endif
}

const kernels*& active() {
  // Chosen once, on the first call; returning a reference lets use_kernels replace it later.
  static const kernels* chosen = table_of(widest_level());
  return chosen;
}

}  // namespace

const kernels& active_kernels() {
  return *active();
}

kernel_level widest_level() {
  kernel_level widest = kernel_level::portable;
  // kernel_levels runs from narrowest to widest, so the last level found wins: AVX2 without
  // AVX-512 leaves avx2.
  for (const kernel_level level : kernel_levels) {
    if (processor_has(level)) widest = level;
  }
  return widest;
}

bool processor_has(kernel_level level) {
  // The table check comes first, so a level absent from the build never reaches the feature test.
  return table_of(level) != nullptr && features_of(level);
}

void use_kernels(kernel_level level) {
  active() = table_of(level);
}

}  // namespace mosuo
