#include <cstdio>   // fprintf
#include <cstdlib>  // getenv, _Exit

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
  __builtin_cpu_init();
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

kernel_level widest_level() {
  kernel_level widest = kernel_level::portable;
  for (const kernel_level level : kernel_levels) {
    if (processor_has(level)) widest = level;
  }
  return widest;
}

// A tester who forces a level wants that level's code and no other: a test
// or a benchmark that quietly ran another level would report on kernels that
// never ran. So a level the processor lacks stops the program, at start-up,
// with the status that the tests report as skipped.
const kernels& choose() {
  const char* forced = std::getenv("MOSUO_KERNELS");
  if (forced == nullptr || *forced == '\0') return *table_of(widest_level());
  for (const kernel_level level : kernel_levels) {
    if (name_of(level) != forced) continue;
    if (processor_has(level)) return *table_of(level);
    std::fprintf(stderr,
                 "mosuo: MOSUO_KERNELS=%s, but this processor lacks that level; its widest is %s\n",
                 forced, name_of(widest_level()).data());
    std::_Exit(77);
  }
  std::fprintf(stderr, "mosuo: MOSUO_KERNELS=%s names no level: portable, sse2, avx2 or avx512\n",
               forced);
  std::_Exit(2);
}

const kernels*& active() {
  static const kernels* chosen = &choose();
  return chosen;
}

// The choice is made before main, so that a refusal stops the program before
// it does anything.
[[maybe_unused]] const kernels& chosen_at_start = active_kernels();

}  // namespace

const kernels& active_kernels() {
  return *active();
}

bool processor_has(kernel_level level) {
  return table_of(level) != nullptr && features_of(level);
}

void use_kernels(kernel_level level) {
  active() = table_of(level);
}

}  // namespace mosuo
