// The caret and the selection through a write in place: the places before,
// inside and after what changed, as a table of values and selections.
#include <gtest/gtest.h>

#include "fixed_code_page.hpp"
#include "model/write_mapping.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

// Each row gives the bytes before a write, the selection kept over them as {anchor, caret} byte
// places, the bytes after, and the selection map_through_write should place.
struct write_case {
  const char* name;
  std::string before;
  selection kept;
  std::string after;
  selection placed;
};

TEST(WriteMapping, TheSelectionStaysBesideItsCharacters) {
  // In the second row a two-byte pair becomes one byte, so place 8 inside xyz moves back to 7. In
  // the longer-value row, caret 1 sits at the end of the shared start "a" and stays, while anchor
  // 2 lies after the change and moves out by two to 4.
  const write_case cases[] = {
      {"before the change: unmoved", "ab\xA3\xAC", {1, 0}, "ab,", {1, 0}},
      {"after the change: moved by the change in length",
       "{1\xA3\xAC"
       "2}xyz",
       {8, 8},
       "{1,2}xyz",
       {7, 7}},
      {"between two changes: as many characters from the shared start",
       "\xA3\xFB"
       "1\xA3\xAC"
       "2\xA3\xAC"
       "3\xA3\xFD",
       {2, 6},
       "{1,2,3}",
       {1, 4}},
      {"CR LF in the changed middle is one character",
       "\xA3\xAC\r\n\xA3\xAC",
       {4, 4},
       ",\r\n,",
       {3, 3}},
      {"a longer value: the end moves out", "ab", {2, 1}, "aXYb", {4, 1}},
      {"a shorter value clamps", "abcdef", {6, 6}, "ab", {2, 2}},
      {"more characters than the new middle holds stop at its end",
       "\xA3\xAC\xA3\xAC\xA3\xAC"
       "z",
       {4, 4},
       "1z",
       {1, 1}},
      {"a shared start that ends inside a pair (A3 AC, A3 A1) counts from the pair",
       "\xA3\xAC\xA3\xAC"
       "z",
       {2, 2},
       "\xA3\xA1\xB0\xA1"
       "z",
       {2, 2}},
      {"from an empty text", "", {0, 0}, "abc", {0, 0}},
      {"to an empty text", "abc", {1, 3}, "", {0, 0}},
  };
  // One map reads both sides of every case, so a byte pair counts the same before and after the
  // write.
  const code_page_map map = testing::make_test_map();
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    piece_buffer before;
    before.assign(std::string(c.before));
    piece_buffer after;
    after.assign(std::string(c.after));
    // Each side is passed as its buffer together with the map.
    const selection placed = map_through_write({before, map}, {after, map}, c.kept);
    // The hex output makes a failing case's code page bytes readable.
    EXPECT_EQ(placed, c.placed) << hex(c.before) << "-> " << hex(c.after) << ": " << placed.anchor
                                << ", " << placed.caret;
  }
}

}  // namespace
}  // namespace mosuo::field
