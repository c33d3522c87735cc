// The layout of a visual line against what painting needs: where each
// character sits and how wide it is, where a place is drawn and which place
// a point is nearest to; and, for random texts, every line as wrapping made
// it fits the width as painting measures it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixed_code_page.hpp"
#include "model/line_layout.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

struct fixture : testing::document_fixture {
  explicit fixture(const std::string& bytes, int width = 400) {
    document.set_width(width * pixel);
    document.assign(std::string(bytes), {});
  }
};

constexpr auto character = cell_kind::character;
constexpr auto tab = cell_kind::tab;
constexpr auto line_break = cell_kind::line_break;

// A cell with its place and width in whole pixels.
character_cell cell(std::int64_t at, int length, unsigned code, cell_kind kind, int x, int width) {
  return {at, length, code, kind, x * pixel, width * pixel};
}

struct layout_case {
  const char* name;
  std::string bytes;  // one line; a byte is 8 px wide, a space 4, a pair 16, tab stops 40 apart
  std::vector<character_cell> cells;
  int content_end;
  bool ends_with_break;
};

TEST(LineLayout, EachCharacterHasItsPlaceAndWidth) {
  const layout_case cases[] = {
      {"ASCII",
       "a b",
       {cell(0, 1, 'a', character, 0, 8), cell(1, 1, ' ', character, 8, 4),
        cell(2, 1, 'b', character, 12, 8)},
       20,
       false},
      {"中 D6 D0 is one cell as wide as a pair",
       "\xD6\xD0"
       "a",
       {cell(0, 2, 0xD6D0, character, 0, 16), cell(2, 1, 'a', character, 16, 8)},
       24,
       false},
      {"a lone lead byte at the end is a cell of its own",
       "a\x81",
       {cell(0, 1, 'a', character, 0, 8), cell(1, 1, 0x81, character, 8, 8)},
       16,
       false},
      {"a lead byte before a byte that is no trail",
       "\x81 ",
       {cell(0, 1, 0x81, character, 0, 8), cell(1, 1, ' ', character, 8, 4)},
       12,
       false},
      {"a pair the code page rejects (A2 A0) is two bytes alone",
       "\xA2\xA0",
       {cell(0, 1, 0xA2, character, 0, 8), cell(1, 1, 0xA0, character, 8, 8)},
       16,
       false},
      {"a tab reaches the next stop",
       "a\tb",
       {cell(0, 1, 'a', character, 0, 8), cell(1, 1, '\t', tab, 8, 32),
        cell(2, 1, 'b', character, 40, 8)},
       48,
       false},
      {"a tab on a stop reaches the one after",
       "aaaaa\t",
       {cell(0, 1, 'a', character, 0, 8), cell(1, 1, 'a', character, 8, 8),
        cell(2, 1, 'a', character, 16, 8), cell(3, 1, 'a', character, 24, 8),
        cell(4, 1, 'a', character, 32, 8), cell(5, 1, '\t', tab, 40, 40)},
       80,
       false},
      {"a lone CR is a character",
       "\ra",
       {cell(0, 1, '\r', character, 0, 8), cell(1, 1, 'a', character, 8, 8)},
       16,
       false},
      {"CR LF ends the line: one blank cell with no width",
       "a\r\nb",
       {cell(0, 1, 'a', character, 0, 8), cell(1, 2, '\r', line_break, 8, 0)},
       8,
       true},
      {"a lone LF ends it too", "\nb", {cell(0, 1, '\n', line_break, 0, 0)}, 0, true},
      {"an empty text is one empty line", "", {}, 0, false},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture f(c.bytes);
    const line_layout layout = lay_out_line(f.document, 0);
    EXPECT_EQ(layout.cells, c.cells);
    EXPECT_EQ(layout.content_end, c.content_end * pixel);
    EXPECT_EQ(layout.ends_with_break, c.ends_with_break);
    EXPECT_EQ(layout.start, 0);
    EXPECT_EQ(layout.end, c.cells.empty() ? 0 : c.cells.back().at + c.cells.back().length);
  }
}

TEST(LineLayout, AWrappedLineHoldsItsOwnCharacters) {
  const fixture f("aaaa bbbb\r\n", 40);
  const line_layout second = lay_out_line(f.document, 1);
  EXPECT_EQ(second.start, 5);
  EXPECT_EQ(second.end, 11);
  EXPECT_EQ(second.cells.front(), cell(5, 1, 'b', character, 0, 8));
  EXPECT_EQ(second.cells.back(), cell(9, 2, '\r', line_break, 32, 0));
  const line_layout last = lay_out_line(f.document, 2);  // after the final line break
  EXPECT_EQ(last.start, 11);
  EXPECT_TRUE(last.cells.empty());
}

// "a中b\r\n": a at 0-8, 中 at 8-24, b at 24-32, then the line break.
TEST(LineLayout, PlacesMapToPointsAndBack) {
  const fixture f(
      "a\xD6\xD0"
      "b\r\n");
  const line_layout layout = lay_out_line(f.document, 0);
  const struct {
    std::int64_t at;
    int x;
    int width;
  } drawn[] = {{0, 0, 8}, {1, 8, 16}, {3, 24, 8}, {4, 32, 0}, {6, 32, 0}};
  for (const auto& d : drawn) {
    EXPECT_EQ(layout.x_of(d.at), d.x * pixel) << "place " << d.at;
    EXPECT_EQ(layout.width_at(d.at), d.width * pixel) << "place " << d.at;
  }
  const struct {
    int x;
    std::int64_t place;
  } nearest[] = {{0, 0}, {3, 0}, {4, 1}, {15, 1}, {16, 3}, {27, 3}, {28, 4}, {500, 4}};
  for (const auto& n : nearest) EXPECT_EQ(layout.place_at(n.x * pixel), n.place) << n.x << " px";
  // Without a line break, a point past the end is the line's end.
  const fixture wrapped("abcdefgh", 40);
  EXPECT_EQ(lay_out_line(wrapped.document, 0).place_at(500 * pixel), 5);
}

TEST(LineLayout, TheCaretAtAWrappedLinesEndShowsOnThatLine) {
  const fixture wrapped("aaaaabbbbb", 40);  // lines start at 0 and 5
  EXPECT_EQ(caret_line_of(wrapped.document, 5, true), 0);
  EXPECT_EQ(caret_line_of(wrapped.document, 5, false), 1);
  EXPECT_EQ(caret_line_of(wrapped.document, 0, true), 0);
  const fixture broken("a\nb");  // after a line feed the caret is on the next line
  EXPECT_EQ(caret_line_of(broken.document, 2, true), 1);
}

// Wrapping breaks a line where the next character would not fit, so a line
// painted from its cells fits the width, but for the white space that hangs
// past its end and a line of one character wider than the field.
TEST(LineLayout, PaintedLinesFitTheWidthWrappingGaveThem) {
  const std::string pieces[] = {"a",        "bb ", " ", "\r\n", "\n",       "\r", "\xD6\xD0",
                                "\xA1\xA1", "(",   ",", "\x81", "\xA2\xA0", "\t", "cccccccccccc"};
  std::mt19937 random(11);
  const auto number = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = number(0, 40); i > 0; --i) bytes += pieces[random() % std::size(pieces)];
    const int width = number(4, 120);
    const fixture f(bytes, width);
    std::int64_t next = 0;
    for (std::int64_t line = 0; line < f.document.lines().line_count(); ++line) {
      const line_layout layout = lay_out_line(f.document, line);
      ASSERT_EQ(layout.start, next) << hex(bytes);
      advance x = 0;
      advance fitted = 0;  // the end of the last character that does not hang
      int drawn = 0;       // characters that do not hang
      for (const character_cell& c : layout.cells) {
        ASSERT_EQ(c.at, next) << hex(bytes);
        ASSERT_EQ(c.x, x) << hex(bytes);
        next += c.length;
        x += c.width;
        const bool white = c.code == ' ' || c.code == '\t' || c.code == 0xA1A1;
        if (c.kind != line_break && !white) {
          fitted = x;
          ++drawn;
        }
      }
      ASSERT_EQ(next, layout.end) << hex(bytes);
      EXPECT_TRUE(fitted <= width * pixel || drawn == 1)
          << "width " << width << ", line " << line << " of " << hex(bytes);
    }
    ASSERT_EQ(next, f.document.size()) << hex(bytes);
  }
}

}  // namespace
}  // namespace mosuo::field
