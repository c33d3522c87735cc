/*
 * Table-driven checks of the byte-text primitives: 1-based positions, how each one clamps
 * positions and counts that fall outside the text, and the stepping rule that a lead byte at a
 * character boundary takes the next byte with it, even one that looks like an ASCII letter, space
 * or CR. Each test runs rows through one primitive, with exact or ascii_folded letters where it
 * takes them, and compares with the expected bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "primitives/primitives.hpp"

namespace mosuo {
namespace {

using enum case_sense;

// GBK characters whose second byte is an ASCII letter, and others used below.
constexpr const char* shang = "\x81\x41";  // 丄, second byte 'A'
constexpr const char* zha = "\x81\x61";    // 乤, second byte 'a'
constexpr const char* zhong = "\xD6\xD0";  // 中
constexpr const char* crlf = "\r\n";

// text_middle counts from 1 and cuts bytes: {2, 100} keeps "bcd" because the count stops at the
// end, but a position of 0 or below, or past the end at 5, gives "" instead of being moved, and so
// does a count of 0 or below.
TEST(TextMiddle, ClampsPositionAndCount) {
  struct row {
    position pos, count;
    const char* expected;
  };
  const std::vector<row> rows = {
      {1, 2, "ab"}, {2, 100, "bcd"}, {4, 1, "d"}, {5, 1, ""},
      {0, 2, ""},   {-3, 2, ""},     {2, 0, ""},  {2, -1, ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(text_middle("abcd", r.pos, r.count), r.expected) << r.pos << "," << r.count;
  }
  EXPECT_EQ(text_middle(zhong, 2, 1), "\xD0") << "bytes, not characters";
}

// text_find gives a 1-based position or -1; an empty sub is found at 1 from any start inside the
// text, and a start of 0 or below reads as 1, as the rows with "c" from 0 and -5 show.
TEST(TextFind, PositionsAndEmptySubText) {
  struct row {
    const char* t;
    const char* sub;
    position start;
    position expected;
  };
  const std::vector<row> rows = {
      {"abc", "", 1, 1},       {"abc", "", 3, 1},      {"abc", "", 4, -1},
      {"", "", 1, -1},         {"abcabc", "c", 4, 6},  {"abcabc", "c", 0, 3},
      {"abcabc", "c", -5, 3},  {"abcabc", "c", 7, -1}, {"abc", "abcd", 1, -1},
      {"abcabc", "cab", 1, 3}, {"aaab", "aab", 1, 2},  {"abab", "bab", 3, -1},
  };
  for (const row& r : rows) {
    EXPECT_EQ(text_find(r.t, r.sub, r.start, exact), r.expected)
        << r.t << " / " << r.sub << " from " << r.start;
  }
}

TEST(TextFind, MatchesOnlyAtCharacterBoundaries) {
  EXPECT_EQ(text_find(std::string(shang) + "A", "A", 1, exact), 3)
      << "the A inside 丄 is no boundary";
  // D6 at the first boundary pairs with the a, so the next boundary is the b and no a stands
  // alone.
  EXPECT_EQ(text_find("\xD6"
                      "ab",
                      "a", 1, exact),
            -1)
      << "D6 takes the a with it";
  EXPECT_EQ(text_find("ab\xD6", "\xD6", 1, exact), 3) << "a lone lead byte is compared";
  // From 1 the bytes pair as two 中, so D0 D6 straddles their boundary; from 2, D0 at the boundary
  // leads and takes D6 with it.
  EXPECT_EQ(text_find(std::string(zhong) + zhong, "\xD0\xD6", 1, exact), -1);
  EXPECT_EQ(text_find(std::string(zhong) + zhong, "\xD0\xD6", 2, exact), 2)
      << "a scan starting inside a character takes that byte as a boundary";
  // D6 D6 pair first, leaving D0 alone; in the last row D6 D6 pair and the second D6 D0 at 3 is 中.
  EXPECT_EQ(text_find("\xD6\xD6\xD0", zhong, 1, exact), -1);
  EXPECT_EQ(text_find("a\xD6\xD6\xD0", zhong, 1, exact), -1);
  EXPECT_EQ(text_find("\xD6\xD6\xD6\xD0", zhong, 1, exact), 3);
}

TEST(TextFind, FoldingTouchesOnlySingleByteLetters) {
  EXPECT_EQ(text_find("ABC", "abc", 1, ascii_folded), 1);
  EXPECT_EQ(text_find("ABC", "abc", 1, exact), -1);
  EXPECT_EQ(text_find("xAbC", "aBc", 1, ascii_folded), 2);
  // A3 C1 and A3 E1 differ only where an ASCII letter would differ in case, but C1 and E1 are
  // second bytes and are never folded.
  EXPECT_EQ(text_find("\xA3\xC1", "\xA3\xE1", 1, ascii_folded), -1)
      << "full-width Ａ and ａ differ";
  EXPECT_EQ(text_find(shang, zha, 1, ascii_folded), -1) << "丄 and 乤 are different characters";
  EXPECT_EQ(text_find(zha, shang, 1, ascii_folded), -1);
  EXPECT_EQ(text_find(std::string(shang) + "a", std::string(shang) + "A", 1, ascii_folded), 1);
  // 81 takes the a as its second byte, so the first A at a boundary is at 3.
  EXPECT_EQ(text_find(std::string("\x81") + "aA", "A", 1, ascii_folded), 3)
      << "the a that is a second byte never matches";
}

// Unlike text_middle, a position of 0 or below clamps to 1 here, one past the end or more appends,
// a negative count inserts and a long count stops at the end.
TEST(TextReplaceRange, ClampsBytewise) {
  struct row {
    position pos, count;
    const char* expected;
  };
  const std::vector<row> rows = {
      {2, 2, "a-d"},   {0, 1, "-bcd"},   {-4, 1, "-bcd"}, {5, 3, "abcd-"},
      {9, 3, "abcd-"}, {2, -1, "a-bcd"}, {3, 99, "ab-"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(text_replace_range("abcd", r.pos, r.count, "-"), r.expected)
        << r.pos << "," << r.count;
  }
}

// Matches are taken left to right without overlap, so "aaa" loses only its first "aa"; a start
// skips earlier matches and an empty sub leaves the text as it is.
TEST(TextReplaceAll, CasesAndStartPositions) {
  struct row {
    const char* t;
    const char* sub;
    const char* replacement;
    position start;
    case_sense sense;
    std::string expected;
  };
  const std::vector<row> rows = {
      {"aXbxc", "x", "", 1, ascii_folded, "abc"},
      {"aXbxc", "x", "", 1, exact, "aXbc"},
      {"abcabc", "a", "", 3, exact, "abcbc"},
      {"aaa", "aa", "b", 1, exact, "ba"},
      {"abc", "c", "", 4, exact, "abc"},
      {"abc", "", "x", 1, exact, "abc"},
      {"", "a", "x", 1, exact, ""},
      {"abab", "ab", "abab", 1, exact, "abababab"},  // a replacement is never scanned again
      {"x\xD6", "y", "", 1, exact, "x\xD6"},         // a lone lead byte is kept
      {"x\xD6", "yz", "", 1, exact, "x\xD6"},
      {"\xD6\xD0\xD6\xD0", "\xD6", "", 2, exact, "\xD6\xD0\xD6\xD0"},
      {"ab\xD6", "\xD6", "!", 1, exact, "ab!"},
      {"\x81"
       "A"
       "A",
       "a", "", 1, ascii_folded,
       "\x81"
       "A"},  // 丄 keeps its second byte
  };
  for (const row& r : rows) {
    EXPECT_EQ(text_replace_all(r.t, r.sub, r.replacement, r.start, r.sense), r.expected)
        << r.t << " / " << r.sub;
  }
}

// A delimiter at the very end adds no empty last piece while one at the start does; the empty text
// gives no pieces, and an empty delimiter leaves one whole piece.
TEST(TextSplit, PiecesAtLineBreaks) {
  using pieces = std::vector<std::string>;
  struct row {
    std::string t;
    pieces expected;
  };
  const std::vector<row> rows = {
      {std::string("a") + crlf + crlf + "b", {"a", "", "b"}},
      {std::string("a") + crlf, {"a"}},
      {std::string(crlf) + "a", {"", "a"}},
      {crlf, {""}},
      {"", {}},
      {"\xD6\r\na", {"\xD6\r\na"}},  // D6 takes the CR with it
      {"a\r\n\xD6", {"a", "\xD6"}},
      {"a\rb\nc", {"a\rb\nc"}},
  };
  for (const row& r : rows) EXPECT_EQ(text_split(r.t, crlf), r.expected) << r.t;
  EXPECT_EQ(text_split("a,b", ""), pieces{"a,b"});
  EXPECT_EQ(text_split(",a,,b,", ","), (pieces{"", "a", "", "b"}));
}

// The ASCII space and the A1 A1 full-width space go only where they stand at a boundary; tabs, CR
// and LF stay.
TEST(TextRemoveSpaces, AsciiAndFullWidthSpacesAtBoundaries) {
  struct row {
    std::string t, expected;
  };
  const std::vector<row> rows = {
      {"a b\xA1\xA1"
       "c\td",
       "abc\td"},
      {"a \xA1\xA1"
       "b\xD6",
       "ab\xD6"},            // the lone lead byte stays
      {"\xB0 x", "\xB0 x"},  // a second byte 0x20 is no space
      {"\xA1\xA1\xA1\xA1", ""},
      {"\xD6\xA1\xA1", "\xD6\xA1\xA1"},  // D6 A1 is a character, then a lone A1
      {"\xA1", "\xA1"},
      {"  \r\n ", "\r\n"},
      {"", ""},
  };
  for (const row& r : rows) EXPECT_EQ(text_remove_spaces(r.t), r.expected) << r.t;
}

TEST(TextEqual, BytewiseWithoutFolding) {
  EXPECT_TRUE(text_equal("", ""));
  EXPECT_TRUE(text_equal(zhong, zhong));
  EXPECT_FALSE(text_equal("a", "A"));
  EXPECT_FALSE(text_equal("", " "));
  EXPECT_FALSE(text_equal("ab", "a"));
}

}  // namespace
}  // namespace mosuo
