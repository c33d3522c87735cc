// Opens the vector level that a kernel source is compiled for. The build
// compiles each source of text/kernels/ once per level, naming it in
// MOSUO_LEVEL (portable, sse2, avx2 or avx512): its code goes into the
// namespace mosuo::MOSUO_LEVEL, with `block` the level's block type, and from
// here to text/kernels/level_end.hpp it may use the level's instructions.
// Included after every other header, so that what the levels share keeps the
// baseline instructions; only the level's own declarations follow it.
#include <bit>  // std::countr_zero, std::popcount
#include <cstdint>
#include <cstring>  // memcpy, memset
#include <string>
#include <vector>

#include "text/blocks/masks.hpp"
#include "text/kernels.hpp"
#include "text/scan.hpp"  // before the level's region, as the code outside the kernels uses it
#include "text/target.hpp"

#if defined(MOSUO_LEVEL_AVX512)
#include "text/blocks/avx512.hpp"
MOSUO_TARGET_BEGIN(MOSUO_AVX512_FEATURES)
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
// GCC 12 takes the undefined vectors that AVX-512 intrinsics start from for
// uninitialised values (GCC bug 105593)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
namespace mosuo::avx512 {
using block = blocks::avx512_block;
}
#elif defined(MOSUO_LEVEL_AVX2)
#include "text/blocks/avx2.hpp"
MOSUO_TARGET_BEGIN(MOSUO_AVX2_FEATURES)
namespace mosuo::avx2 {
using block = blocks::avx2_block;
}
#elif defined(MOSUO_LEVEL_SSE2)
#include "text/blocks/sse2.hpp"
namespace mosuo::sse2 {
using block = blocks::sse2_block;
}
#elif defined(MOSUO_LEVEL_PORTABLE)
#include "text/blocks/portable.hpp"
namespace mosuo::portable {
using block = blocks::portable_block;
}
#else
#error "a kernel source is compiled for one level: MOSUO_LEVEL_PORTABLE, _SSE2, _AVX2 or _AVX512"
#endif

#include "text/kernels/level_kernels.hpp"
