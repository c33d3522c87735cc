// The field's model on large texts, without a window: wrapping a whole text
// (the 400 MB byte list of the 100 MB corpus is one line); a write, until
// its first lines are known and until the other thread has wrapped the rest;
// keys typed at places all over a large text, each far from the one before;
// and reading a whole value out, beside memcpy of as many bytes. Advances are
// fixed (7 pixels a byte, 14 a pair) so that figures do not depend on fonts.
//   bench_field [--benchmark_filter=...]   (the /1000 cases need about 4 GB)
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <thread>

#include "bench/corpus.hpp"
#include "model/field_document.hpp"
#include "text/commands.hpp"
#include "widget/code_page.hpp"

namespace {

using namespace mosuo::field;

const advance_table& advances() {
  static const advance_table table([](unsigned char byte) { return byte == '\n' ? 0 : 7 * pixel; },
                                   [](unsigned) { return 14 * pixel; }, 80 * pixel);
  return table;
}

constexpr advance field_width = 310 * pixel;  // a field of the window, less its margins

const std::string& corpus_of(const benchmark::State& state) {
  return mosuo::bench::corpus(static_cast<std::size_t>(state.range(0)) * mosuo::bench::megabyte);
}

void wrap(benchmark::State& state, const std::string& value) {
  piece_buffer bytes;
  bytes.assign(std::string(value));
  wrap_index lines(gbk_map(), advances());
  lines.set_width(field_width);
  for (auto _ : state) {
    lines.rebuild(bytes);
    benchmark::DoNotOptimize(lines.line_count());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["lines"] = static_cast<double>(lines.line_count());
}

void wrap_corpus(benchmark::State& state) {
  wrap(state, corpus_of(state));
}
BENCHMARK(wrap_corpus)->Arg(100)->Unit(benchmark::kMillisecond);

void wrap_byte_list(benchmark::State& state) {
  wrap(state, mosuo::to_byte_list(corpus_of(state)));
}
BENCHMARK(wrap_byte_list)->Arg(100)->Unit(benchmark::kMillisecond);

// The hex dump: a break after every byte's two digits.
void wrap_hex_dump(benchmark::State& state) {
  wrap(state, mosuo::to_hex_dump(corpus_of(state)));
}
BENCHMARK(wrap_hex_dump)->Arg(100)->Unit(benchmark::kMillisecond);

void wait_until_wrapped(field_document& document) {
  while (!document.lines().complete()) {
    document.poll_lines();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A command's write, as the user-interface thread does it: the value moves
// in, the first lines are wrapped, the rest is left to another thread; and
// the same until the other thread has wrapped every line, the time the
// scroll bar's range takes to settle.
void write(benchmark::State& state, bool until_wrapped) {
  field_document document(gbk_map(), advances());
  document.set_width(field_width);
  for (auto _ : state) {
    state.PauseTiming();
    document.assign(std::string(), {});
    std::string value = corpus_of(state);
    state.ResumeTiming();
    document.assign(std::move(value), {});
    if (until_wrapped)
      wait_until_wrapped(document);
    else
      benchmark::DoNotOptimize(document.lines().line_start(20));
  }
  if (until_wrapped) state.SetBytesProcessed(state.iterations() * document.size());
}
// A few writes: each needs a fresh copy of the corpus, made untimed.
BENCHMARK_CAPTURE(write, until_shown, false)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(write, until_wrapped, true)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A key typed in the middle of a large text: the bytes, the lines and the
// undo step.
void type_in_the_middle(benchmark::State& state) {
  field_document document(gbk_map(), advances());
  document.set_width(field_width);
  document.assign(std::string(corpus_of(state)), {});
  wait_until_wrapped(document);
  std::int64_t at = boundary_at_or_before(document.text(), document.size() / 2);
  for (auto _ : state) {
    document.replace(at, 0, "x", edit_kind::typing, {at, at});
    ++at;
  }
}
BENCHMARK(type_in_the_middle)->Arg(100)->Unit(benchmark::kMicrosecond);

// Keys typed at 20 places all over a large text in turn, as bench_window's
// user does: each is a jump from the last, the first key at a place too.
void a_key_anywhere(benchmark::State& state) {
  field_document document(gbk_map(), advances());
  document.set_width(field_width);
  document.assign(std::string(corpus_of(state)), {});
  wait_until_wrapped(document);
  std::array<std::int64_t, 20> carets{};
  for (std::size_t i = 0; i < carets.size(); ++i)
    carets[i] = boundary_at_or_before(
        document.text(), document.size() * static_cast<std::int64_t>(i) / std::ssize(carets));
  std::size_t typed = 0;
  for (auto _ : state) {
    const std::int64_t at = carets[typed * 7 % carets.size()];
    document.replace(at, 0, "x", edit_kind::typing, {at, at});
    for (std::int64_t& caret : carets)
      if (caret >= at) ++caret;
    ++typed;
  }
  state.counters["pieces"] = static_cast<double>(document.bytes().piece_count());
}
BENCHMARK(a_key_anywhere)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A command's read of a whole field: one run without a copy after a write;
// after edits, a copy of the pieces, beside memcpy of the bytes into new
// memory, which is what a copy costs at the least.
void read_an_edited_value(benchmark::State& state) {
  piece_buffer bytes;
  bytes.assign(std::string(corpus_of(state)));
  for (std::int64_t k = 1; k < 20; ++k) bytes.replace(bytes.size() * k / 20, 0, "x");
  for (auto _ : state) benchmark::DoNotOptimize(bytes.value());
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(read_an_edited_value)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void copy_into_new_memory(benchmark::State& state) {
  const std::string& corpus = corpus_of(state);
  for (auto _ : state) {
    std::string copy;
    copy.reserve(corpus.size());
    copy.append(corpus);  // memcpy, as a copy of one piece is
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(corpus.size()));
}
BENCHMARK(copy_into_new_memory)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
