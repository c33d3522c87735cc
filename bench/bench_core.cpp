// The primitives and the panel's commands over the generated corpus, beside
// memchr and memcpy over the same buffer as yardsticks. Each throughput is
// also given as a percentage of memcpy's at the same size in the same run,
// which other work on the machine weighs on alike. The corpus is 1, 10 and
// 100 MB, or the sizes MOSUO_BENCH_SIZES lists (MOSUO_BENCH_SIZES=100,1000).
// Each command runs without a watch and with one (watched:0, watched:1), as
// the window runs it, which sees how far it has come and may stop it, and on
// one thread and on as many as the pool has (threads:1, threads:2 on two
// cores; MOSUO_THREADS forces the second count), in the same run. Times are
// wall times, which work split over threads shortens.
#include <benchmark/benchmark.h>

#include <algorithm>  // min
#include <cstdlib>    // getenv, strtoll
#include <cstring>    // memchr, memcpy
#include <map>
#include <memory>  // unique_ptr
#include <string>
#include <vector>

#include "bench/corpus.hpp"
#include "primitives/primitives.hpp"
#include "support/forced_choices.hpp"
#include "text/commands.hpp"
#include "text/work_pool.hpp"
#include "text/written_text.hpp"

namespace mosuo::bench {
namespace {

const std::string& input(const benchmark::State& state) {
  return corpus(static_cast<std::size_t>(state.range(0)) * megabyte);
}

template <typename Run>
void measure(benchmark::State& state, Run run) {
  const std::string& t = input(state);
  for (auto _ : state) benchmark::DoNotOptimize(run(t));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

// A command run as `run(t, watch)`: without a watch where the second
// argument is 0, with a fresh one each time, told of every step, where it is
// 1 (as the window runs it).
// The choices a tester forces, made before the benchmarks below are
// registered (static initialisation runs in this order), which count the
// threads; main ends the run where they were refused.
const int forced_refusal = make_forced_choices();

// The pool's count of threads at start-up, before any benchmark sets its own.
const std::size_t pool_threads = thread_count();

// The count of threads a row names in its argument `at`.
void use_threads_of(const benchmark::State& state, int at) {
  use_threads(static_cast<std::size_t>(state.range(at)));
}

template <typename Run>
void measure_command(benchmark::State& state, Run run, const std::string& t) {
  use_threads_of(state, 2);
  for (auto _ : state) {
    work_watch watch;
    benchmark::DoNotOptimize(run(t, state.range(1) != 0 ? &watch : nullptr));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
template <typename Run>
void measure_command(benchmark::State& state, Run run) {
  measure_command(state, run, input(state));
}

void yardstick_memchr(benchmark::State& state) {
  measure(state, [](const std::string& t) { return std::memchr(t.data(), '~', t.size()); });
}
void yardstick_memcpy(benchmark::State& state) {
  std::string copy(input(state).size(), '\0');
  measure(state, [&](const std::string& t) {
    std::memcpy(copy.data(), t.data(), t.size());
    return copy.data();
  });
}

// A copy into a new text made a step at a time, as every command makes its
// result (text/written_text.hpp): what a command that only moved bytes would
// cost, the floor under the per-character commands' own work.
void yardstick_written_copy(benchmark::State& state) {
  measure(state, [](const std::string& t) {
    text_writer out(t.size());
    for (std::size_t at = 0; at < t.size(); at += text_writer::step_bytes) {
      const std::size_t n = std::min(text_writer::step_bytes, t.size() - at);
      char* const room = out.room(n);
      std::memcpy(room, t.data() + at, n);
      out.written_to(room + n);
    }
    return std::move(out).finish();
  });
}

// memcpy split over the pool's threads, each copying its part: how much
// faster the memory moves bytes for two cores than for one. A command that
// writes several bytes for each it reads, as the byte list and the hex dump
// do, gains no more from a second thread than this.
void yardstick_copy_on_threads(benchmark::State& state) {
  use_threads_of(state, 1);
  const std::string& t = input(state);
  std::string copy(t.size(), '\0');
  const std::size_t parts = parts_for(t.size()), part = (t.size() + parts - 1) / parts;
  for (auto _ : state) {
    run_parts(parts, [&](std::size_t k) {
      const std::size_t at = std::min(t.size(), k * part);
      std::memcpy(copy.data() + at, t.data() + at, std::min(part, t.size() - at));
    });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

// What deciding each line of a text of 12-byte lines would cost at least
// with one table of the lines met, too large for the caches: a read and a
// write of a slot the line's hash chooses, fetched 16 lines ahead, in a
// table of one and a half slots of 8 bytes for each line. The memory answers
// such reads at a rate of its own, which bounds the removal of repeated
// lines where lines are short.
void yardstick_table_probes(benchmark::State& state) {
  const std::size_t lines = static_cast<std::size_t>(state.range(0)) * megabyte / 12;
  std::vector<std::uint64_t> table(lines + lines / 2);
  auto slot = [&](std::size_t line) {  // splitmix64 of the line's number
    std::uint64_t z = (line + 1) * 0x9E3779B97F4A7C15;
    z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9;
    z = (z ^ z >> 27) * 0x94D049BB133111EB;
    __extension__ using wide = unsigned __int128;
    return static_cast<std::size_t>(static_cast<wide>(z ^ z >> 31) * table.size() >> 64);
  };
  constexpr std::size_t ahead = 16;
  for (auto _ : state) {
    for (std::size_t line = 0; line < lines; ++line) {
      __builtin_prefetch(&table[slot(line + ahead)]);
      table[slot(line)] += line;
    }
    benchmark::DoNotOptimize(table.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines * 12));
}

void find_rare(benchmark::State& state) {
  measure(state,
          [](const std::string& t) { return text_find(t, rare_sub_text, 1, case_sense::exact); });
}
void find_rare_ignoring_case(benchmark::State& state) {
  measure(state,
          [](const std::string& t) { return text_find(t, "QZ~7", 1, case_sense::ascii_folded); });
}
void replace_all(benchmark::State& state) {  // the full-width comma, as the normalisation does
  measure(state, [](const std::string& t) {
    return text_replace_all(t, "\xA3\xAC", ",", 1, case_sense::exact);
  });
}
void remove_spaces(benchmark::State& state) {
  measure(state, text_remove_spaces);
}
void split_lines(benchmark::State& state) {
  measure(state, [](const std::string& t) { return text_split(t, "\r\n"); });
}

void command_spaces(benchmark::State& state) {
  measure_command(state, delete_spaces);
}
void command_line_breaks(benchmark::State& state) {
  measure_command(state, delete_line_breaks);
}
void command_tab_line_breaks(benchmark::State& state) {
  measure_command(state, delete_tab_line_breaks);
}
void command_delete_1k(benchmark::State& state) {
  const std::string content = input(state).substr(1000, 1024);
  measure_command(state, [&](const std::string& t, work_watch* watch) {
    return delete_content(t, content, case_sense::ascii_folded, watch);
  });
}
void command_delete_1m(benchmark::State& state) {
  const std::string content = input(state).substr(1000, megabyte);
  measure_command(state, [&](const std::string& t, work_watch* watch) {
    return delete_content(t, content, case_sense::ascii_folded, watch);
  });
}
void command_repeated_characters(benchmark::State& state) {
  measure_command(state, [](const std::string& t, work_watch* watch) {
    return delete_repeated_characters(t, case_sense::ascii_folded, watch);
  });
}
void command_repeated_lines(benchmark::State& state) {
  measure_command(state, [](const std::string& t, work_watch* watch) {
    return delete_repeated_lines(t, case_sense::ascii_folded, watch);
  });
}
void command_repeated_lines_case_sensitive(benchmark::State& state) {
  measure_command(state, [](const std::string& t, work_watch* watch) {
    return delete_repeated_lines(t, case_sense::exact, watch);
  });
}
// The same over the corpora whose lines repeat (bench/corpus.hpp), one for
// each mix the arguments after the size name: the share of lines repeated,
// the lines' length and whether they are hanzi.
const std::string& repeating_input(const benchmark::State& state) {
  return repeating_corpus(static_cast<std::size_t>(state.range(0)) * megabyte,
                          {static_cast<int>(state.range(1)),
                           static_cast<std::size_t>(state.range(2)), state.range(3) != 0});
}
template <typename Run>
void measure_mix(benchmark::State& state, Run run) {
  use_threads_of(state, 4);
  const std::string& t = repeating_input(state);
  for (auto _ : state) benchmark::DoNotOptimize(run(t));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
void mix_repeated_characters(benchmark::State& state) {
  measure_mix(state, [](const std::string& t) {
    return delete_repeated_characters(t, case_sense::ascii_folded);
  });
}
void mix_repeated_lines(benchmark::State& state) {
  measure_mix(state, [](const std::string& t) {
    return delete_repeated_lines(t, case_sense::ascii_folded);
  });
}
void mix_repeated_lines_case_sensitive(benchmark::State& state) {
  measure_mix(state,
              [](const std::string& t) { return delete_repeated_lines(t, case_sense::exact); });
}

void command_byte_list(benchmark::State& state) {
  measure_command(state, to_byte_list);
}
void command_from_byte_list(benchmark::State& state) {
  // measured per byte of the byte list it reads
  const std::string list = to_byte_list(input(state)).substr(0, input(state).size());
  measure_command(state, from_byte_list, list);
}
void command_hex(benchmark::State& state) {
  measure_command(state, to_hex_dump);
}
void command_upper(benchmark::State& state) {
  measure_command(state, to_upper_case);
}
void command_lower(benchmark::State& state) {
  measure_command(state, to_lower_case);
}
void command_full_width(benchmark::State& state) {
  measure_command(state, normalise_full_width);
}

std::vector<std::int64_t> corpus_megabytes() {
  const char* listed = std::getenv("MOSUO_BENCH_SIZES");
  if (!listed) return {1, 10, 100};
  std::vector<std::int64_t> sizes;
  for (char* end = nullptr;; listed = end + 1) {
    const long long size = std::strtoll(listed, &end, 10);
    if (end == listed) break;
    if (size > 0) sizes.push_back(size);
    if (*end != ',') break;
  }
  return sizes;
}

// Every corpus size from `Smallest` megabytes on.
template <std::int64_t Smallest = 1>
void corpus_sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : corpus_megabytes())
    if (size >= Smallest) b->Arg(size);
  b->Unit(benchmark::kMillisecond);  // one thread: its processor time is its wall time
}

// One thread, and the pool's count where it has more.
std::vector<std::int64_t> thread_counts() {
  if (pool_threads == 1) return {1};
  return {1, static_cast<std::int64_t>(pool_threads)};
}

// Each corpus size on each count of threads.
void thread_sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : corpus_megabytes())
    for (const std::int64_t threads : thread_counts()) b->Args({size, threads});
  b->ArgNames({"", "threads"});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The same for a command, without a watch (/0) and with one (/1), on each
// count of threads.
template <std::int64_t Smallest = 1>
void command_sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : corpus_megabytes()) {
    if (size < Smallest) continue;
    for (const std::int64_t threads : thread_counts())
      b->Args({size, 0, threads})->Args({size, 1, threads});
  }
  b->ArgNames({"", "watched", "threads"});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Every repeat mix at every corpus size from `Smallest` megabytes on:
// 0, 50 and 90 % of the lines repeated, lines of about 10 and 1000 bytes,
// ASCII and hanzi.
template <std::int64_t Smallest = 1>
void mix_sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : corpus_megabytes()) {
    if (size < Smallest) continue;
    for (const std::int64_t repeated : {0, 50, 90})
      for (const std::int64_t line : {10, 1000})
        for (const std::int64_t chinese : {0, 1})
          for (const std::int64_t threads : thread_counts())
            b->Args({size, repeated, line, chinese, threads});
  }
  b->ArgNames({"", "repeated", "line", "hanzi", "threads"});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(yardstick_memchr)->Apply(corpus_sizes);
BENCHMARK(yardstick_memcpy)->Apply(corpus_sizes);
BENCHMARK(yardstick_written_copy)->Apply(corpus_sizes);
BENCHMARK(yardstick_copy_on_threads)->Apply(thread_sizes);
BENCHMARK(yardstick_table_probes)->Apply(corpus_sizes);
BENCHMARK(find_rare)->Apply(corpus_sizes);
BENCHMARK(find_rare_ignoring_case)->Apply(corpus_sizes);
BENCHMARK(replace_all)->Apply(corpus_sizes);
BENCHMARK(remove_spaces)->Apply(corpus_sizes);
BENCHMARK(split_lines)->Apply(corpus_sizes);
BENCHMARK(command_spaces)->Apply(command_sizes);
BENCHMARK(command_line_breaks)->Apply(command_sizes);
BENCHMARK(command_tab_line_breaks)->Apply(command_sizes);
BENCHMARK(command_delete_1k)->Apply(command_sizes);
BENCHMARK(command_delete_1m)->Apply(command_sizes<10>);
BENCHMARK(command_repeated_characters)->Apply(command_sizes);
BENCHMARK(command_repeated_lines)->Apply(command_sizes);
BENCHMARK(command_repeated_lines_case_sensitive)->Apply(command_sizes);
BENCHMARK(command_byte_list)->Apply(command_sizes);
BENCHMARK(command_from_byte_list)->Apply(command_sizes);
BENCHMARK(command_hex)->Apply(command_sizes);
BENCHMARK(command_upper)->Apply(command_sizes);
BENCHMARK(command_lower)->Apply(command_sizes);
BENCHMARK(command_full_width)->Apply(command_sizes);
BENCHMARK(mix_repeated_characters)->Apply(mix_sizes);
BENCHMARK(mix_repeated_lines)->Apply(mix_sizes);
BENCHMARK(mix_repeated_lines_case_sensitive)->Apply(mix_sizes);

// Passes every run on to the reporter the format asks for, with the counter
// percent_of_memcpy added: its throughput as a share of memcpy's over a
// corpus of the same size, the median where runs repeat. memcpy runs first.
class memcpy_share : public benchmark::BenchmarkReporter {
 public:
  explicit memcpy_share(benchmark::BenchmarkReporter* shown) : shown_(shown) {}

  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shared = runs;
    for (Run& run : shared) {
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) continue;
      const std::string size = run.run_name.args.substr(0, run.run_name.args.find('/'));
      if (run.run_name.function_name == "yardstick_memcpy" &&
          (run.aggregate_name.empty() || run.aggregate_name == "median")) {
        memcpy_rates_[size] = rate->second.value;
      }
      const bool comparable = run.aggregate_name.empty() || run.aggregate_name == "mean" ||
                              run.aggregate_name == "median";
      if (const auto memcpy_rate = memcpy_rates_.find(size);
          comparable && memcpy_rate != memcpy_rates_.end()) {
        run.counters["percent_of_memcpy"] = 100 * rate->second.value / memcpy_rate->second;
      }
    }
    shown_->ReportRuns(shared);
  }
  void Finalize() override { shown_->Finalize(); }

 private:
  benchmark::BenchmarkReporter* shown_;
  std::map<std::string, double> memcpy_rates_;  // by the corpus size, as the run names it
};

}  // namespace
}  // namespace mosuo::bench

int main(int argc, char** argv) {
  if (mosuo::bench::forced_refusal != 0) return mosuo::bench::forced_refusal;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  mosuo::bench::memcpy_share reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
