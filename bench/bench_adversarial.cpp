// Inputs that make a restart-from-the-beginning algorithm quadratic; each
// must stay linear.
#include <benchmark/benchmark.h>

#include <string>

#include "text/commands.hpp"

namespace mosuo::bench {
namespace {

// make runs once, before the timed loop, so building the text is never timed; only run is repeated
// over that same text.
template <typename Make, typename Run>
void measure(benchmark::State& state, Make make, Run run) {
  const std::string t = make();
  for (auto _ : state) benchmark::DoNotOptimize(run(t));
  // Throughput counts the whole input each iteration: 10,000,000 bytes for each of the first two
  // cases.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

// Each "ab" removed at the meeting point joins another 'a' to another 'b', so all 5,000,000 pairs
// go, one after another.
void nested_pairs(benchmark::State& state) {  // a^5M b^5M less ab: one cascade
  measure(
      state, [] { return std::string(5'000'000, 'a') + std::string(5'000'000, 'b'); },
      [](const std::string& t) { return delete_content(t, "ab", case_sense::exact); });
}
// The same nesting with line breaks: the innermost CR LF leaves another CR next to another LF each
// time.
void nested_line_breaks(benchmark::State& state) {  // CR ... CR LF ... LF, 10 MB
  measure(
      state, [] { return std::string(5'000'000, '\r') + std::string(5'000'000, '\n'); },
      [](const std::string& t) { return delete_line_breaks(t); });
}
void distinct_lines(benchmark::State& state) {
  measure(
      state,
      [] {
        std::string t;
        // A million lines, each different, so no line is a repeat and every one is kept.
        for (int i = 0; i < 1'000'000; ++i) t += "line " + std::to_string(i) + "\r\n";
        return t;
      },
      [](const std::string& t) {
        return delete_repeated_lines(t, mosuo::case_sense::ascii_folded);
      });
}
void one_line_repeated(benchmark::State& state) {
  measure(
      state,
      [] {
        std::string t;
        // A million copies of one line: only the first copy stays.
        for (int i = 0; i < 1'000'000; ++i) t += "the same line\r\n";
        return t;
      },
      [](const std::string& t) {
        return delete_repeated_lines(t, mosuo::case_sense::ascii_folded);
      });
}
void periodic_content(benchmark::State& state) {  // a long periodic text ② over a long run
  // Every position in the long run of 'a' matches the pattern's 100,000 'a' before failing at 'b'.
  // The only match is at the text's end.
  const std::string content(100'000, 'a');
  measure(
      state, [] { return std::string(10'000'000, 'a') + "b"; },
      [&](const std::string& t) { return delete_content(t, content + "b", case_sense::exact); });
}

BENCHMARK(nested_pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(nested_line_breaks)->Unit(benchmark::kMillisecond);
BENCHMARK(distinct_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(one_line_repeated)->Unit(benchmark::kMillisecond);
BENCHMARK(periodic_content)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mosuo::bench

BENCHMARK_MAIN();
