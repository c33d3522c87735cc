// The threads a command splits its work over: one pool for the process, as
// many threads as the processor has cores, the calling thread among them, or
// as many as use_threads says (a program's main does, for a tester who
// forces a count through MOSUO_THREADS: support/forced_choices.hpp). The window's
// worker and mosuo-cli reach it alike, through the commands they call.
//
// A command cuts its text into parts, runs each on a thread of the pool and
// puts the parts' results together in order, so that the bytes are those of
// one thread. The pool's threads never allocate: the caller takes every
// buffer before the parts start, so that memory refused is met on the thread
// that asked for the work, as that thread's own rule says (support/).
#pragma once

#include <cstddef>
#include <memory>  // addressof
#include <optional>
#include <string_view>
#include <type_traits>  // remove_reference_t

namespace mosuo {

// Bytes below which work is not split: waking a thread costs some
// microseconds, a part of a megabyte about a millisecond.
inline constexpr std::size_t smallest_part_bytes = std::size_t{1} << 20;

// The count of threads a text names: a whole number from 1 to 1024, or
// nothing for any other text.
std::optional<std::size_t> parse_thread_count(std::string_view text);

// The threads the commands run on, the caller counted: the processor's cores
// unless use_threads said otherwise.
std::size_t thread_count();

// For a forced count, the tests, the fuzzer and the benchmarks: from now on
// the work is split over `count` threads (more than the cores too, to try
// odd splits), in parts of at least `smallest_part` bytes. Not while a
// command runs.
void use_threads(std::size_t count, std::size_t smallest_part = smallest_part_bytes);

// The smallest part that use_threads set.
std::size_t smallest_part();

// Into how many parts work over `bytes` bytes is cut: one for each thread,
// none smaller than the smallest part.
std::size_t parts_for(std::size_t bytes);

namespace pool_detail {
void run_parts(std::size_t parts, void (*run)(void* work, std::size_t part), void* work);
bool run_beside(std::size_t parts, void (*run)(void* work, std::size_t part), void* work);
}  // namespace pool_detail

// Runs `run(k)` for every k below `parts`, each on one of the pool's threads
// or on the caller's, and returns once every part has ended. A part that
// throws (work_stopped, where a watch asks) keeps the parts not yet begun
// from starting, and its exception, the lowest part's where several threw,
// is thrown here once the others have ended: no thread goes on working for a
// command that has returned. While another command holds the pool, or with
// one thread, the caller runs the parts itself, in order.
template <typename Run>
void run_parts(std::size_t parts, Run&& run) {
  using work = std::remove_reference_t<Run>;
  pool_detail::run_parts(
      parts, [](void* w, std::size_t part) { (*static_cast<work*>(w))(part); },
      const_cast<void*>(static_cast<const void*>(std::addressof(run))));
}

// Runs `run(0)` on the calling thread and `run(k)` for every other k below
// `parts` on a thread of the pool at the same time, for work whose parts wait
// for each other; returns once every part has ended, throwing as run_parts
// does. False, with nothing run, where the pool cannot give every part a
// thread of its own now (one thread, or another command holds it).
template <typename Run>
bool run_beside(std::size_t parts, Run&& run) {
  using work = std::remove_reference_t<Run>;
  return pool_detail::run_beside(
      parts, [](void* w, std::size_t part) { (*static_cast<work*>(w))(part); },
      const_cast<void*>(static_cast<const void*>(std::addressof(run))));
}

}  // namespace mosuo
