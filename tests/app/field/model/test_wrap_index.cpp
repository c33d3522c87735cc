// Visual lines: the break rules on small cases, lines kept up to date edit
// by edit equal to lines wrapped afresh, and lines wrapped on another thread
// and on demand, through edits and new values, equal to them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <thread>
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
  piece_buffer bytes;

  std::vector<std::int64_t> starts() const {
    std::vector<std::int64_t> out;
    for (std::int64_t k = 0; k < lines.line_count(); ++k) out.push_back(lines.line_start(k));
    return out;
  }
};

// Takes in what the other thread wraps until every line is known; false if
// that takes longer than a minute.
bool wait_until_complete(wrap_index& lines) {
  const auto waited = std::chrono::steady_clock::now();
  while (!lines.complete()) {
    if (std::chrono::steady_clock::now() - waited > std::chrono::seconds(60)) return false;
    lines.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The line starts of `text` wrapped afresh, at once, `width` pixels wide.
std::vector<std::int64_t> starts_wrapped_afresh(std::string text, int width) {
  fixture fresh;
  fresh.lines.set_width(width * pixel);
  fresh.bytes.assign(std::move(text));
  fresh.lines.rebuild(fresh.bytes);
  return fresh.starts();
}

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

// Whether each place of `bytes` is a character boundary, stepping from the start.
std::vector<bool> boundaries(const code_page_map& map, const std::string& bytes) {
  std::vector<bool> at_boundary(bytes.size() + 1, false);
  for (std::size_t at = 0;;) {
    at_boundary[at] = true;
    if (at == bytes.size()) return at_boundary;
    const auto lead = static_cast<unsigned char>(bytes[at]);
    at += at + 1 < bytes.size() && map.is_pair(lead, static_cast<unsigned char>(bytes[at + 1])) ? 2
                                                                                                : 1;
  }
}

// Texts of up to two megabytes, from paragraphs of a few characters to none
// at all, wrapped at once for their first bytes only. Meanwhile lines and
// places all over are asked for (islands and the frontier wrapped on
// demand), edits and new values arrive, and the other thread's lines are
// taken in now and then. Lines asked for always tile the text at character
// boundaries; once the other thread is done, every line is the one a whole
// wrap gives.
TEST(WrapIndex, LinesWrappedLaterEqualLinesWrappedAtOnce) {
  const std::string pieces[] = {"a",    "bb ",      " ",  "\xD6\xD0", "\xA1\xA1", "(",  ",",
                                "\x81", "\xA2\xA0", "\t", "cccccc",   "\xD6",     "\r", "dd"};
  const std::string breaks[] = {"\r\n", "\n"};
  std::mt19937 random(11);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const auto some_text = [&] {
    const std::int64_t paragraph = std::array<std::int64_t, 4>{4, 60, 5000, 0}[random() % 4];
    std::string text;
    for (std::int64_t i = number(0, 400000); i > 0; --i) {
      text += pieces[random() % std::size(pieces)];
      if (paragraph > 0 && number(0, paragraph) == 0) text += breaks[random() % 2];
    }
    return text;
  };
  for (int round = 0; round < 24; ++round) {
    fixture kept;
    const int width = static_cast<int>(number(4, 300));
    kept.lines.set_width(width * pixel);
    kept.bytes.assign(some_text());
    kept.lines.restart(kept.bytes, number(0, 3000));
    for (int action = 0; action < 60; ++action) {
      const std::int64_t size = kept.bytes.size();
      switch (number(0, 9)) {
        case 0:
        case 1: {  // lines as a view shows them, from a line anywhere
          const std::int64_t count = kept.lines.line_count();
          const std::int64_t top = number(0, count - 1);
          std::int64_t before = -1;
          for (std::int64_t line = top; line < std::min(count, top + 20); ++line) {
            kept.lines.wrap_line(line);
            ASSERT_TRUE(kept.lines.knows_line(line) || line >= kept.lines.line_count());
            const std::int64_t start = kept.lines.line_start(line);
            if (line + 1 < kept.lines.line_count()) {
              ASSERT_GT(kept.lines.line_end(line, size), start) << "line " << line;
            }
            // The count may fall as more lines are wrapped: a line past the
            // end starts at the text's end.
            if (line >= kept.lines.line_count()) {
              ASSERT_EQ(start, size);
              break;
            }
            ASSERT_GT(start, before) << "line " << line << " of " << count;
            ASSERT_EQ(kept.lines.line_of(start), line);
            before = start;
          }
          break;
        }
        case 2:
        case 3: {  // the line of a place anywhere, the end too
          const std::int64_t at = number(0, 3) == 0 ? size : number(0, size);
          // asking about a place not wrapped yet changes no later answer
          const std::int64_t count = kept.lines.line_count();
          const std::int64_t guessed = kept.lines.line_of(at);
          ASSERT_EQ(kept.lines.line_start(guessed), kept.lines.line_start(guessed));
          ASSERT_EQ(kept.lines.line_count(), count);
          ASSERT_EQ(kept.lines.line_of(at), guessed);
          kept.lines.wrap_place(at);
          ASSERT_TRUE(kept.lines.knows_place(at));
          const std::int64_t line = kept.lines.line_of(at);
          ASSERT_LT(line, kept.lines.line_count());
          ASSERT_LE(kept.lines.line_start(line), at);
          if (at < size) {
            ASSERT_GT(kept.lines.line_end(line, size), at);
          } else {
            ASSERT_EQ(line, kept.lines.line_count() - 1);
          }
          break;
        }
        case 4:
        case 5:
        case 6: {
          const std::int64_t at = number(0, size);
          const std::int64_t removed =
              number(0, std::min<std::int64_t>(size - at, number(0, 20) == 0 ? 300000 : 6));
          std::string inserted;
          for (int i = number(0, 3); i > 0; --i) inserted += pieces[random() % std::size(pieces)];
          kept.bytes.replace(at, removed, inserted);
          kept.lines.update(kept.bytes, at, removed, static_cast<std::int64_t>(inserted.size()));
          break;
        }
        case 7:
          if (number(0, 5) == 0) {  // a new value, mid-wrap
            kept.bytes.assign(some_text());
            kept.lines.restart(kept.bytes, number(0, 3000));
          }
          break;
        default:
          kept.lines.poll();
          std::this_thread::sleep_for(std::chrono::microseconds(number(0, 2000)));
      }
      if (action % 20 == 0) {  // every line known is a character boundary, never inside CR LF
        const std::string value = kept.bytes.value();
        const std::vector<bool> at_boundary = boundaries(kept.map, value);
        const std::int64_t count = kept.lines.line_count();
        for (std::int64_t line = 0; line < count; line += 1 + number(0, count / 50)) {
          kept.lines.wrap_line(line);
          const std::int64_t start = kept.lines.line_start(line);
          ASSERT_TRUE(at_boundary[static_cast<std::size_t>(start)]) << start;
          ASSERT_FALSE(start > 0 &&
                       value.compare(static_cast<std::size_t>(start) - 1, 2, "\r\n") == 0);
        }
      }
    }
    ASSERT_TRUE(wait_until_complete(kept.lines));
    const std::vector<std::int64_t> got = kept.starts();
    const std::vector<std::int64_t> wanted = starts_wrapped_afresh(kept.bytes.value(), width);
    const auto differ = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
    ASSERT_TRUE(differ.first == got.end() && differ.second == wanted.end())
        << "round " << round << ", width " << width << ": line " << differ.first - got.begin()
        << " of " << got.size() << " (" << wanted.size() << ") starts at "
        << (differ.first == got.end() ? -1 : *differ.first) << " instead of "
        << (differ.second == wanted.end() ? -1 : *differ.second);
  }
}

// The other thread needs every character's width, and measuring them all in
// a real font takes half a second: a new text's first lines are wrapped and
// shown first, the widths are measured a little at each poll, and then the
// other thread wraps the rest as if they had been measured at once.
TEST(WrapIndex, SlowMeasuringHoldsUpNeitherTheFirstLinesNorTheRest) {
  const code_page_map map = testing::make_test_map();
  std::int64_t measured = 0;
  const advance_table advances(
      [](unsigned char byte) { return byte == ' ' ? 4 * pixel : 8 * pixel; },
      [&](unsigned) {
        ++measured;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(10);
        while (std::chrono::steady_clock::now() < until) {
        }
        return 16 * pixel;
      },
      40 * pixel);
  std::string text;
  for (int i = 0; i < 200000; ++i) text += i % 7 == 0 ? "\xD6\xD0 " : "ab ";
  wrap_index lines(map, advances);
  lines.set_width(120 * pixel);
  piece_buffer bytes;
  bytes.assign(std::string(text));
  lines.restart(bytes, 4096);
  EXPECT_FALSE(lines.complete());
  EXPECT_LT(measured, 20000);  // the code page has about 24 000 pairs
  EXPECT_GT(lines.line_count(), 100);
  ASSERT_TRUE(wait_until_complete(lines));
  std::vector<std::int64_t> got;
  for (std::int64_t k = 0; k < lines.line_count(); ++k) got.push_back(lines.line_start(k));
  EXPECT_EQ(got, starts_wrapped_afresh(std::move(text), 120));
}

// While a pause lives the other thread wraps nothing, and a new value then
// ends its waiting wrapping at once instead of waiting for the pause; once
// the pause ends, the lines it wraps equal lines wrapped afresh.
TEST(WrapIndex, APauseHoldsTheOtherThreadAndANewValueEndsItsWait) {
  std::string text;
  for (int i = 0; i < 2000000; ++i) text += i % 5 == 0 ? "\xD6\xD0\r\n" : "ab ";
  fixture kept;
  kept.lines.set_width(120 * pixel);
  {
    const background_wrap::pause paused;
    kept.bytes.assign(std::string(text));
    kept.lines.restart(kept.bytes, 4096);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kept.lines.poll();
    EXPECT_FALSE(kept.lines.complete());
    const std::int64_t estimated = kept.lines.line_count();
    kept.lines.stop_background();  // stops and joins the waiting thread
    kept.bytes.assign(text + "cd");
    kept.lines.restart(kept.bytes, 4096);
    kept.lines.poll();
    EXPECT_FALSE(kept.lines.complete());
    EXPECT_GT(estimated, 1000);
  }
  ASSERT_TRUE(wait_until_complete(kept.lines));
  EXPECT_EQ(kept.starts(), starts_wrapped_afresh(text + "cd", 120));
}

}  // namespace
}  // namespace mosuo::field
