// How the programs stop on a fatal error: each tells the error its own way
// (a line on standard error, the window's notice), then the process ends with
// status -1. Memory refused is such an error, but on a thread whose work can
// be abandoned whole.
#pragma once

#include "text/fatal.hpp"

namespace mosuo {

// Tells a fatal error; the policy ends the process after it returns.
using fatal_teller = void (*)(fatal_reason reason, int code);

// Every fatal error is told by `tell`, then the process ends with -1; every
// refused allocation becomes fatal(out_of_memory).
void install_fatal_policy(fatal_teller tell);

// While one lives, memory refused on its thread throws std::bad_alloc instead
// of ending the process: that thread's work can be abandoned whole, which its
// caller tells the user, and nothing else has changed.
class refused_memory_throws {
 public:
  refused_memory_throws();
  ~refused_memory_throws();
  refused_memory_throws(const refused_memory_throws&) = delete;
  refused_memory_throws& operator=(const refused_memory_throws&) = delete;

 private:
  bool throwing_before_;
};

// The error in a line of English on standard error, naming its code.
void tell_on_standard_error(fatal_reason reason, int code);

}  // namespace mosuo
