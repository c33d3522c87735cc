// Closes what text/kernels/level.hpp opened.
#if defined(MOSUO_LEVEL_AVX512) || defined(MOSUO_LEVEL_AVX2)
MOSUO_TARGET_END
#endif
