// The pool of threads that the commands split their work over: the count
// MOSUO_THREADS may name, every part run once, a part's exception thrown on
// the calling thread, and every command giving one thread's bytes whatever
// the count of threads and the size of the parts.
#include <gtest/gtest.h>

#include <algorithm>  // max
#include <atomic>
#include <chrono>
#include <cstdlib>  // getenv
#include <stdexcept>
#include <string>
#include <thread>  // sleep_for
#include <vector>

#include "random_text.hpp"
#include "text/panel_commands.hpp"
#include "text/work_pool.hpp"

namespace mosuo {
namespace {

// Every test of this program splits texts of some dozens of bytes too, at the
// count of threads the run was given: the runs with MOSUO_THREADS set
// (tests/text/CMakeLists.txt) then try every test's longer texts in odd
// parts. The shortest stay whole: the many rounds of a few bytes would wait
// mostly for threads to wake.
constexpr std::size_t small_part = 32;
[[maybe_unused]] const bool small_parts = (use_threads(thread_count(), small_part), true);

// Puts the count and the part size back as the run had them.
struct threads_for_a_while {
  threads_for_a_while(std::size_t count, std::size_t smallest) { use_threads(count, smallest); }
  ~threads_for_a_while() { use_threads(before, small_part); }
  std::size_t before = thread_count();
};

TEST(WorkPool, ThreadCountsAreWholeNumbersFromOneTo1024) {
  struct row {
    const char* text;
    std::optional<std::size_t> count;
  };
  const row rows[] = {
      {"1", 1},     {"2", 2},   {"16", 16}, {"1024", 1024}, {"0", {}},
      {"1025", {}}, {"", {}},   {"-1", {}}, {"two", {}},    {"2 ", {}},
      {" 2", {}},   {"2x", {}}, {"+2", {}}, {"1.5", {}},    {"99999999999999999999", {}},
  };
  for (const row& r : rows) EXPECT_EQ(parse_thread_count(r.text), r.count) << r.text;
}

// The count a run forces is the count the commands split over, with the
// small parts this program asked for before main made the choice.
TEST(WorkPool, TheForcedCountRunsOrElseOneForEachCore) {
  const char* forced = std::getenv("MOSUO_THREADS");
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(thread_count(), forced != nullptr ? parse_thread_count(forced).value() : cores);
  EXPECT_EQ(smallest_part(), small_part);
}

TEST(WorkPool, EveryPartRunsOnceWhateverTheCountOfThreads) {
  for (const std::size_t threads : {1, 2, 3, 5}) {
    const threads_for_a_while counted(threads, 1);
    for (const std::size_t parts : {0, 1, 2, 3, 7, 64}) {
      std::vector<std::atomic<int>> runs(parts);
      run_parts(parts, [&](std::size_t k) { ++runs[k]; });
      for (std::size_t k = 0; k < parts; ++k)
        EXPECT_EQ(runs[k], 1) << threads << " threads, part " << k << " of " << parts;
    }
  }
}

TEST(WorkPool, ThePartsAreCutToTheThreadsAndNoneSmallerThanAsked) {
  const threads_for_a_while counted(3, 10);
  EXPECT_EQ(parts_for(0), 1u);
  EXPECT_EQ(parts_for(19), 1u);
  EXPECT_EQ(parts_for(20), 2u);
  EXPECT_EQ(parts_for(1000), 3u);
}

TEST(WorkPool, APartsExceptionReachesTheCallerOnceEveryPartHasEnded) {
  for (const std::size_t threads : {1, 2, 3}) {
    const threads_for_a_while counted(threads, 1);
    std::atomic<int> ended{0};
    try {
      run_parts(40, [&](std::size_t k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (k == 5 || k == 6) throw std::runtime_error(k == 5 ? "five" : "six");
        ++ended;
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "five") << threads << " threads: the lowest part's";
    }
    const int at_return = ended;
    EXPECT_LT(at_return, 40 - 2) << "parts not begun stay so";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ended, at_return) << threads << " threads: a part ran on after the call returned";
  }
}

TEST(WorkPool, ACommandInsideAPartRunsOnItsOwnThread) {
  const threads_for_a_while counted(2, 1);
  std::vector<text> results(4);
  run_parts(4, [&](std::size_t k) { results[k] = to_hex_dump(std::string(50, 'a' + k)); });
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(results[k].size(), 50 * 3 - 1);
    EXPECT_EQ(results[k].substr(0, 2), k == 0 ? "61" : k == 1 ? "62" : k == 2 ? "63" : "64");
  }
}

// A text of lines drawn from a few, each perhaps with its letters in the
// other case, so that lines repeat across the cuts.
std::string repeating_lines(random_text::generator& gen) {
  std::vector<std::string> lines(static_cast<std::size_t>(gen.number(1, 8)));
  for (std::string& line : lines) line = gen.text(12);
  std::string made;
  for (int k = gen.number(0, 60); k > 0; --k) {
    std::string line =
        lines[static_cast<std::size_t>(gen.number(0, static_cast<int>(lines.size()) - 1))];
    if (gen.coin()) {
      for (char& c : line) c = is_ascii_upper(static_cast<unsigned char>(c)) ? c + 0x20 : c;
    }
    made += line + (gen.number(0, 9) > 0 ? "\r\n" : "");
  }
  return made;
}

// Every panel command at several counts of threads and part sizes against
// the same command on one thread, on texts rich in the bytes that stepping
// and folding trip over, long enough that every part holds whole blocks, and
// on lines that repeat.
TEST(WorkPool, EveryCommandGivesOneThreadsBytesInAnyParts) {
  random_text::generator gen(29);
  for (int round = 0; round < 400; ++round) {
    const std::string source = round % 2 ? gen.long_text(600) : repeating_lines(gen);
    const std::string list = to_byte_list(source.substr(0, 120));
    const std::string content = gen.sub_text(source, 4);  // the input only views it
    const command_input plain{source, content, gen.sense()};
    const command_input byte_list{list, {}, case_sense::exact};
    for (const panel_command& command : panel_commands) {
      const command_input& in = command.name == "from-byte-list" ? byte_list : plain;
      text one;
      {
        const threads_for_a_while counted(1, 1);
        one = command.run(in);
      }
      for (const std::size_t threads : {2, 3, 4}) {
        for (const std::size_t smallest : {1, 3, 64}) {
          const threads_for_a_while counted(threads, smallest);
          ASSERT_EQ(command.run(in), one)
              << command.name << " on " << threads << " threads, parts of " << smallest
              << " bytes or more: " << testing::PrintToString(in.source);
        }
      }
    }
  }
}

}  // namespace
}  // namespace mosuo
