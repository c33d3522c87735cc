// The core's one way to stop: an element check that fails, which no command
// reaches, memory refused for a new value, or a conversion at the program's
// edges that ICU refuses. What stopping means (a line on standard error, a
// notice) is the program's to decide: it installs a handler.
#pragma once

namespace mosuo {

enum class fatal_reason {
  element_index,  // an element check failed; the code says how
  out_of_memory,  // memory for a new text or byte sequence was refused
  // ICU refused a conversion for another reason than memory: a converter its
  // data lacks, a broken installation. The code is ICU's error code.
  conversion_refused,
};

// Error codes of the element check.
inline constexpr int index_past_end = 1;   // index above the element count
inline constexpr int index_below_one = 4;  // index below 1, checked first

// Tells the error and ends the process; it does not return.
using fatal_handler = void (*)(fatal_reason reason, int code);

void set_fatal_handler(fatal_handler handler);

// Runs the installed handler; without one, the process aborts.
[[noreturn]] void fatal(fatal_reason reason, int code = 0);

}  // namespace mosuo
