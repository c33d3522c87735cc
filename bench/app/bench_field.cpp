// The field's model on large texts, without a window: wrapping a whole text
// (the 400 MB byte list of the 100 MB corpus is one line), and an edit in the
// middle of a large text with its lines kept up to date. Advances are fixed
// (7 pixels a byte, 14 a pair) so that figures do not depend on fonts.
//   bench_field [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include "corpus.hpp"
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
  wrap(state,
       mosuo::bench::corpus(static_cast<std::size_t>(state.range(0)) * mosuo::bench::megabyte));
}
BENCHMARK(wrap_corpus)->Arg(100)->Unit(benchmark::kMillisecond);

void wrap_byte_list(benchmark::State& state) {
  const std::string& corpus =
      mosuo::bench::corpus(static_cast<std::size_t>(state.range(0)) * mosuo::bench::megabyte);
  wrap(state, mosuo::to_byte_list(corpus));
}
BENCHMARK(wrap_byte_list)->Arg(100)->Unit(benchmark::kMillisecond);

// The hex dump: a break after every byte's two digits.
void wrap_hex_dump(benchmark::State& state) {
  const std::string& corpus =
      mosuo::bench::corpus(static_cast<std::size_t>(state.range(0)) * mosuo::bench::megabyte);
  wrap(state, mosuo::to_hex_dump(corpus));
}
BENCHMARK(wrap_hex_dump)->Arg(100)->Unit(benchmark::kMillisecond);

// A key typed in the middle of a large text: the bytes, the lines and the
// undo step; the gap is open already, as after the first key.
void type_in_the_middle(benchmark::State& state) {
  field_document document(gbk_map(), advances());
  document.set_width(field_width);
  document.assign(std::string(mosuo::bench::corpus(static_cast<std::size_t>(state.range(0)) *
                                                   mosuo::bench::megabyte)),
                  {});
  std::int64_t at = boundary_at_or_before(document.text(), document.size() / 2);
  document.replace(at, 0, "x", edit_kind::typing, {at, at});
  for (auto _ : state) {
    ++at;
    document.replace(at, 0, "x", edit_kind::typing, {at, at});
  }
}
BENCHMARK(type_in_the_middle)->Arg(100)->Unit(benchmark::kMicrosecond);

// The first key after a command's write: it costs what any other key does,
// not a copy of the text.
void first_key_after_a_write(benchmark::State& state) {
  field_document document(gbk_map(), advances());
  document.set_width(field_width);
  const std::string& corpus =
      mosuo::bench::corpus(static_cast<std::size_t>(state.range(0)) * mosuo::bench::megabyte);
  for (auto _ : state) {
    state.PauseTiming();
    document.assign(std::string(corpus), {});
    const std::int64_t at = boundary_at_or_before(document.text(), document.size() / 2);
    state.ResumeTiming();
    document.replace(at, 0, "x", edit_kind::typing, {at, at});
  }
}
BENCHMARK(first_key_after_a_write)->Arg(100)->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
