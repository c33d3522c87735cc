/*
 * Installs how the process stops on a fatal error. install_fatal_policy stores the teller, routes
 * every fatal error through tell_and_end, and turns a refused allocation into
 * fatal(out_of_memory), unless a refused_memory_throws lives on the same thread, which makes it
 * throw bad_alloc. The flag is thread_local, saved by each guard and restored when the guard is
 * destroyed, so guards nest.
 */
#include "support/fatal_policy.hpp"

#include <cstdio>   // fprintf
#include <cstdlib>  // _Exit
#include <new>      // set_new_handler

namespace mosuo {
namespace {

fatal_teller current_teller = tell_on_standard_error;
thread_local bool refusals_throw = false;

[[noreturn]] void tell_and_end(fatal_reason reason, int code) {
  current_teller(reason, code);
  // _Exit skips destructors and atexit handlers, and the status -1 reaches the parent as 255.
  std::_Exit(-1);  // no destructors: the state may be broken
}

const char* description(fatal_reason reason) {
  switch (reason) {
    case fatal_reason::element_index:
      return "element index out of range";
    case fatal_reason::out_of_memory:
      return "memory for a new value was refused";
    case fatal_reason::conversion_refused:
      return "ICU refused a text conversion; the code is ICU's error";
  }
  return "unknown error";
}

}  // namespace

void install_fatal_policy(fatal_teller tell) {
  current_teller = tell;
  set_fatal_handler(tell_and_end);
  std::set_new_handler([] {
    if (refusals_throw) throw std::bad_alloc();
    fatal(fatal_reason::out_of_memory);
  });
}

refused_memory_throws::refused_memory_throws() : throwing_before_(refusals_throw) {
  refusals_throw = true;
}

refused_memory_throws::~refused_memory_throws() {
  refusals_throw = throwing_before_;
}

void tell_on_standard_error(fatal_reason reason, int code) {
  std::fprintf(stderr, "mosuo: fatal error: %s (code %d)\n", description(reason), code);
}

}  // namespace mosuo
