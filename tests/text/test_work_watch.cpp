// The watch over a long command: how its parts share the fraction done, and
// every panel command told of its steps and stopped in its middle, with
// results unchanged by the watch.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/panel_commands.hpp"
#include "text/work_watch.hpp"

namespace mosuo {
namespace {

TEST(WorkWatch, PartsShareTheFractionOfThePartTheyLieIn) {
  work_watch watch;
  {
    work_watch::part command(&watch, 0.8, 100);
    {
      work_watch::part first_pass(&watch, 0.25, 1000);
      first_pass.passed(500);
      EXPECT_DOUBLE_EQ(watch.fraction(), 0.1);  // half of a quarter of 0.8
    }
    EXPECT_DOUBLE_EQ(watch.fraction(), 0.2);  // a part that ends is done
    work_watch::part rest(&watch, 1.0, 10);      // the rest of the command
    rest.passed(5);
    EXPECT_DOUBLE_EQ(watch.fraction(), 0.5);
    rest.passed(50);  // more than it said: no further than its end
    EXPECT_DOUBLE_EQ(watch.fraction(), 0.8);
  }
  work_watch::part index(&watch, 1.0, 4);
  index.passed(2);
  EXPECT_DOUBLE_EQ(watch.fraction(), 0.9);
  watch.request_stop();
  EXPECT_THROW(index.passed(1), work_stopped);
  EXPECT_THROW(index.check(), work_stopped);
  // without a watch, a part reports nothing and never stops
  work_watch::part unwatched(nullptr, 1.0, 4);
  unwatched.passed(4);
  unwatched.check();
}

// Texts of a few megabytes, so that every command passes many steps, and a
// byte list, which is read a megabyte at a time.
const command_input& input_for(const panel_command& command) {
  static const text source = [] {
    std::mt19937 rng(3);
    const char pieces[][8] = {"ab ", "\xD6\xD0", "\r\n", "\xA3\xAC", "A", "\t\r\n", "{"};
    text made;
    while (made.size() < (std::size_t{3} << 20))
      made += pieces[std::uniform_int_distribution<int>(0, 6)(rng)];
    return made;
  }();
  static const text list = to_byte_list(text_view(source).substr(0, std::size_t{1} << 20));
  static const command_input plain{source, "ab", case_sense::ascii_folded};
  static const command_input byte_list{list, {}, case_sense::ascii_folded};
  return command.name == "from-byte-list" ? byte_list : plain;
}

TEST(WorkWatch, EveryCommandWatchedGivesTheSameBytesAndEndsDone) {
  for (const panel_command& command : panel_commands) {
    work_watch watch;
    command_input watched = input_for(command);
    watched.watch = &watch;
    EXPECT_EQ(command.run(watched), command.run(input_for(command))) << command.name;
    EXPECT_DOUBLE_EQ(watch.fraction(), 1.0) << command.name;
  }
}

TEST(WorkWatch, EveryCommandStopsInItsMiddleWhenAsked) {
  for (const panel_command& command : panel_commands) {
    work_watch watch;
    watch.request_stop_past(0.5);
    command_input watched = input_for(command);
    watched.watch = &watch;
    EXPECT_THROW(command.run(watched), work_stopped) << command.name;
    EXPECT_GT(watch.fraction(), 0.5) << command.name;
    EXPECT_LT(watch.fraction(), 0.75) << command.name << ": stopped late";
  }
}

}  // namespace
}  // namespace mosuo
