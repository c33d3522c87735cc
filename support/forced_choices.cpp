/*
 * Reads MOSUO_KERNELS, then MOSUO_THREADS, from the environment and applies each one; an unset or
 * empty variable counts as not forced. The first value that is refused ends the run with its
 * status, so a bad kernel level leaves the thread count unforced.
 */
#include "support/forced_choices.hpp"

#include <cstdio>   // fprintf
#include <cstdlib>  // getenv
#include <string_view>

#include "text/kernels.hpp"
#include "text/work_pool.hpp"

namespace mosuo {
namespace {

const char* forced(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

int force_kernels(std::string_view name) {
  for (const kernel_level level : kernel_levels) {
    // Names compare exactly, so the case must match the level's name.
    if (name_of(level) != name) continue;
    if (processor_has(level)) {
      use_kernels(level);
      return 0;
    }
    std::fprintf(stderr,
                 "mosuo: MOSUO_KERNELS=%s, but this processor lacks that level; its widest is %s\n",
                 name.data(), name_of(widest_level()).data());
    // Returned only when the name matches a level that this processor lacks.
    return 77;
  }
  std::fprintf(stderr, "mosuo: MOSUO_KERNELS=%s names no level: portable, sse2, avx2 or avx512\n",
               name.data());
  return 2;
}

int force_threads(std::string_view text) {
  if (const auto count = parse_thread_count(text)) {
    use_threads(*count, smallest_part());
    return 0;
  }
  std::fprintf(stderr, "mosuo: MOSUO_THREADS=%s is no count of threads from 1 to 1024\n",
               text.data());
  return 2;
}

}  // namespace

int make_forced_choices() {
  if (const char* level = forced("MOSUO_KERNELS"))
    if (const int refused = force_kernels(level)) return refused;
  if (const char* count = forced("MOSUO_THREADS"))
    if (const int refused = force_threads(count)) return refused;
  return 0;
}

}  // namespace mosuo
