// Closes what text/kernels/level.hpp opened.
#if defined(MOSUO_LEVEL_AVX512) && defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic pop
#endif
#if defined(MOSUO_LEVEL_AVX512) || defined(MOSUO_LEVEL_AVX2)
// Closes the instruction region that only the AVX2 and AVX-512 levels open.
MOSUO_TARGET_END
#endif
