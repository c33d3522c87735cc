// Regions of code compiled for more than the baseline processor: every
// function defined between MOSUO_TARGET_BEGIN(features) and MOSUO_TARGET_END
// may use those instructions, and runs only where the processor has them.
// Regions rather than compiler flags: the code around them, the standard
// library's inline functions above all, keeps the baseline instructions, so
// the copy of it that the linker keeps runs on any processor.
#pragma once

#define MOSUO_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define MOSUO_TARGET_BEGIN(features) \
  MOSUO_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define MOSUO_TARGET_END MOSUO_PRAGMA(clang attribute pop)
#else
#define MOSUO_TARGET_BEGIN(features) \
  MOSUO_PRAGMA(GCC push_options)     \
  MOSUO_PRAGMA(GCC target(features))
#define MOSUO_TARGET_END MOSUO_PRAGMA(GCC pop_options)
#endif

// What each level beyond SSE2 needs; text/kernel_choice.cpp asks the
// processor for the same.
#define MOSUO_AVX2_FEATURES "avx2,bmi,bmi2,popcnt"
#define MOSUO_AVX512_FEATURES \
  "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2," MOSUO_AVX2_FEATURES
