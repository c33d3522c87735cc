// What a tester forces through the environment, decided by each program's
// main before it does anything else: MOSUO_KERNELS, a level of the core's
// kernels (portable, sse2, avx2, avx512), and MOSUO_THREADS, the count of
// threads the commands split their work over (1 to 1024).
#pragma once

namespace mosuo {

// Makes the forced choices, and returns 0; or, where a value names no choice
// or a level this processor lacks, says so in a line on standard error and
// returns the status the program ends with: 77 for the missing level, which
// the tests report as skipped, 2 for anything else. A tester who forces a
// choice wants that one: a run that quietly took another would report on
// code that never ran.
int make_forced_choices();

}  // namespace mosuo
