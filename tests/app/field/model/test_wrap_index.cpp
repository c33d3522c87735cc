// Visual lines: the break rules on small cases, and lines kept up to date
// edit by edit equal to lines wrapped afresh.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixed_code_page.hpp"
#include "model/wrap_index.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

struct fixture {
  code_page_map map = testing::make_test_map();
  advance_table advances = testing::make_test_advances();
  wrap_index lines{map, advances};
  gap_buffer bytes;

  std::vector<std::int64_t> starts() const {
    std::vector<std::int64_t> out;
    for (std::int64_t k = 0; k < lines.line_count(); ++k) out.push_back(lines.line_start(k));
    return out;
  }
};

struct wrap_case {
  const char* name;
  int width;  // pixels; a byte is 8 wide, a space 4, a pair 16, tab stops 40 apart
  std::string bytes;
  std::vector<std::int64_t> starts;
};

TEST(WrapIndex, BreakRules) {
  const wrap_case cases[] = {
      {"empty text: one line", 40, "", {0}},
      {"at the space before the word that overflows", 40, "aaaa bbbb", {0, 5}},
      {"a run wider than the field breaks anywhere", 40, "aaaaaaaaaaaa", {0, 5, 10}},
      {"a width that is exactly full fits", 40, "aaaaa", {0}},
      {"CR LF ends a line", 40, "a\r\nb", {0, 3}},
      {"a lone LF ends a line", 40, "a\nb", {0, 2}},
      {"a line feed at the end leaves an empty line", 40, "a\r\n", {0, 3}},
      {"a lone CR is a character", 40, "a\rb", {0}},
      {"between Chinese characters", 40, "\xD6\xD0\xD6\xD0\xD6\xD0", {0, 4}},
      {"Latin before Chinese", 40, "aaa\xD6\xD0\xD6\xD0", {0, 5}},
      {"nothing after an opening bracket", 24, "a (\xD6\xD0", {0, 2}},
      {"nothing before a closing sign", 40, "aaa\xD6\xD0,", {0, 3}},
      {"a tab reaches the next stop", 40, "a\tb", {0, 2}},
      {"spaces hang past the end", 40, "aaaaa   b", {0, 8}},
      {"white space alone at a line's start offers no break", 40, " aaaaaaaa", {0, 5}},
      {"a long run of spaces wraps after four widths", 40, std::string(50, ' '), {0, 41}},
      {"one character a line however narrow", 4, "ab", {0, 1}},
      {"after a rejected lead byte a pair may start", 16, "\xA2\xA0\xA2\xA0", {0, 1, 3}},
      {"full-width space hangs like a space", 32, "\xD6\xD0\xD6\xD0\xA1\xA1\xD6\xD0", {0, 6}},
  };
  for (const wrap_case& c : cases) {
    fixture f;
    f.bytes.assign(std::string(c.bytes));
    f.lines.set_width(c.width * pixel);
    f.lines.rebuild(f.bytes);
    EXPECT_EQ(f.starts(), c.starts) << c.name;
  }
}

TEST(WrapIndex, EditedLinesEqualLinesWrappedAfresh) {
  const std::string pieces[] = {"a",        "bb ",          " ",   "\r\n", "\n",   "\r",
                                "\xD6\xD0", "\xA1\xA1",     "(",   ",",    "\x81", "\xA2\xA0",
                                "\t",       "cccccccccccc", "\xD6"};
  std::mt19937 random(5);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int text = 0; text < 1500; ++text) {
    fixture kept;
    fixture fresh;
    const int width = static_cast<int>(number(4, 80));
    kept.lines.set_width(width * pixel);
    fresh.lines.set_width(width * pixel);
    std::string start;
    for (int i = number(0, 60); i > 0; --i) start += pieces[random() % std::size(pieces)];
    kept.bytes.assign(std::string(start));
    kept.lines.rebuild(kept.bytes);
    for (int edit = 0; edit < 40; ++edit) {
      const std::int64_t at = number(0, kept.bytes.size());
      const std::int64_t removed = number(0, std::min<std::int64_t>(kept.bytes.size() - at, 6));
      std::string inserted;
      for (int i = number(0, 3); i > 0; --i) inserted += pieces[random() % std::size(pieces)];
      const std::string before = kept.bytes.value();
      kept.bytes.replace(at, removed, inserted);
      kept.lines.update(kept.bytes, at, removed, static_cast<std::int64_t>(inserted.size()));
      fresh.bytes.assign(kept.bytes.value());
      fresh.lines.rebuild(fresh.bytes);
      ASSERT_EQ(kept.starts(), fresh.starts()) << "width " << width << "\nbefore " << hex(before)
                                               << "\nafter  " << hex(kept.bytes.value());
    }
  }
}

}  // namespace
}  // namespace mosuo::field
