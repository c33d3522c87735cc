#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_case_sense.hpp"
#include "text/commands.hpp"

namespace mosuo {
namespace {

using enum case_sense;

// CR LF is the line break of the fields.
std::string lines(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& p : parts) joined += p + "\r\n";
  return joined.substr(0, joined.size() - 2);
}

struct case_row {
  std::string source;
  std::string expected;
};

TEST(DeleteSpaces, AsciiAndFullWidth) {
  EXPECT_EQ(delete_spaces("\xD6\xD0 \xCE\xC4\xA1\xA1\xD7\xD6"),
            "\xD6\xD0\xCE\xC4\xD7\xD6");  // 中 文　字
  EXPECT_EQ(delete_spaces("a\tb"), "a\tb");
  EXPECT_EQ(delete_spaces(""), "");
}

TEST(DeleteLineBreaks, RepeatsUntilNoneIsLeft) {
  const std::vector<case_row> rows = {
      {"a\r\nb\nc\r\r\n\nd", "ab\ncd"},  // the CR and LF around a removed pair form a new one
      {"\r\n\r\n", ""},
      {"\r\r\n\n", ""},
      {"a\r\n\xB0\r\n", "a\xB0\r\n"},  // B0 takes the CR with it
      {"\r\r\r\n\n\n", ""},
      {"\n\r", "\n\r"},
      // across the edge of a block of 64 bytes
      {std::string(62, 'a') + "\r\r\n\n", std::string(62, 'a')},
      {std::string(63, 'a') + "\xB0\r\n\n", std::string(63, 'a') + "\xB0\r\n\n"},
      {std::string(61, 'a') + "\xB0\r\r\n\n", std::string(61, 'a') + "\xB0\r\n"},
  };
  for (const case_row& r : rows) EXPECT_EQ(delete_line_breaks(r.source), r.expected) << r.source;
}

TEST(DeleteTabLineBreaks, OnlyTheThreeByteSequence) {
  const std::vector<case_row> rows = {
      {"a\t\r\nb\tc\r\n", "ab\tc\r\n"},
      {"a\t\t\r\n\r\nb", "ab"},  // removing the first sequence forms a second one
      {"\t\t\r\n\r\n\r\n", "\r\n"},
  };
  for (const case_row& r : rows)
    EXPECT_EQ(delete_tab_line_breaks(r.source), r.expected) << r.source;
}

TEST(DeleteContent, CaseFlagMeansWhatTheCheckBoxSays) {
  struct row {
    std::string source, content;
    case_sense sense;
    std::string expected;
  };
  const std::vector<row> rows = {
      {"aabb", "ab", exact, ""},
      {"xaAbBy", "ab", ascii_folded, "xy"},
      {"xaAbBy", "ab", exact, "xaAbBy"},
      {"\xD6\xD0\xCE\xC4\xCE\xC4\xD7\xD6", "\xCE\xC4", exact,
       "\xD6\xD0\xD7\xD6"},  // 中文文字 less 文
      {"\x81\x41\x81\x61", "\x81\x61", ascii_folded,
       "\x81\x41"},  // 丄 is not 乤, whatever the case rule
      {"abc", "abcd", ascii_folded, "abc"},
      {"", "ab", ascii_folded, ""},
      {"", "", ascii_folded, ""},
      {"abc", "", ascii_folded, "abc"},  // an empty content removes nothing, and the command ends
      {"a\xD6"
       "ab",
       "ab", exact,
       "a\xD6"
       "a"
       "b"},  // D6 takes the a: no match at a boundary
      {"aaaaabbbbb", "ab", exact, ""},
      {"ababa", "aba", exact, "ba"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(delete_content(r.source, r.content, r.sense), r.expected)
        << r.source << " less " << r.content << " letters " << r.sense;
  }
}

TEST(DeleteRepeatedCharacters, FirstCopyOfEachCharacterStays) {
  struct row {
    std::string source;
    case_sense sense;
    std::string expected;
  };
  const std::vector<row> rows = {
      {"abcabc", exact, "abc"},
      {"hello world", exact, "helo wrd"},
      {"aaa", ascii_folded, "a"},
      {"x", ascii_folded, "x"},
      {"", ascii_folded, ""},
      {"aAbBa", ascii_folded, "ab"},
      {"aAbBa", exact, "aAbB"},
      {"a\xD6\xD0"
       "a",
       ascii_folded, "a\xD6\xD0"},                                                     // a中a
      {"\xD6\xD0\xCE\xC4\xD7\xD6\xD6\xD0", ascii_folded, "\xD6\xD0\xCE\xC4\xD7\xD6"},  // 中文字中
      {"a\xA3\xC1"
       "a",
       ascii_folded, "a\xA3\xC1"},  // aＡa
      {"\x81\x41"
       "A",
       ascii_folded,
       "\x81\x41"
       "A"},                                           // 丄A stays
      {"\xD6\xD0\xD6", ascii_folded, "\xD6\xD0\xD6"},  // a lone lead byte is a character of its own
      {"\xA3\xC1\xA3\xE1", ascii_folded, "\xA3\xC1\xA3\xE1"},  // full-width letters never fold
  };
  for (const row& r : rows) {
    EXPECT_EQ(delete_repeated_characters(r.source, r.sense), r.expected) << r.source;
  }
}

TEST(DeleteRepeatedLines, WholeLinesEmptiedKeepingTheirBreaks) {
  struct row {
    std::string source;
    case_sense sense;
    std::string expected;
  };
  const std::string nihao = "\xC4\xE3\xBA\xC3", shijie = "\xCA\xC0\xBD\xE7",
                    zhongwen = "\xD6\xD0\xCE\xC4";
  const std::vector<row> rows = {
      {lines({"abc", "abc", "xyz"}), exact, lines({"abc", "", "xyz"})},
      {lines({"a", "b", "a"}), exact, lines({"a", "b", ""})},
      {lines({"ab", "xaby", "ab"}), exact, lines({"ab", "xaby", ""})},
      {lines({"abcd", "bc"}), exact, lines({"abcd", "bc"})},
      {lines({"x", "", "x"}), exact, lines({"x", "", ""})},
      {lines({"ab", "", "ab", ""}), exact, lines({"ab", "", "", ""})},
      {lines({nihao, shijie, nihao}), exact, lines({nihao, shijie, ""})},
      {lines({zhongwen, zhongwen, ""}), exact, lines({zhongwen, "", ""})},
      {lines({"ab", "AB", "ab"}), exact, lines({"ab", "AB", ""})},
      {lines({"ab", "AB", "ab"}), ascii_folded, lines({"ab", "", ""})},
      {lines({"AB", "ab"}), ascii_folded, lines({"AB", ""})},
      {lines({"\x81\x41", "\x81\x61"}), ascii_folded,
       lines({"\x81\x41", "\x81\x61"})},  // 丄 and 乤 differ
      {"\xD6\r\na\r\n\xD6\r\na", exact,
       "\xD6\r\na\r\n"},  // D6 takes the CR: a line of three bytes, twice
      {"no break", exact, "no break"},
      {"", ascii_folded, ""},
      {"\r\n\r\n", ascii_folded, "\r\n\r\n"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(delete_repeated_lines(r.source, r.sense), r.expected)
        << testing::PrintToString(r.source) << " letters " << r.sense;
  }
}

TEST(DeleteRepeatedLines, TextsThatFillTheTableOddly) {
  std::string equal_lines, line_breaks, ladder, ladder_expected;
  for (int k = 0; k < 100000; ++k) equal_lines += "the same line\r\n";
  for (int k = 0; k < 100000; ++k) line_breaks += "\r\n";
  // every length of a line twice, the second time with its letters' case changed
  for (int length = 0; length < 40; ++length) {
    const std::string line(length, 'q'), capitals(length, 'Q');
    ladder += line + "\r\n" + capitals + "\r\n";
    ladder_expected += line + "\r\n\r\n";
  }
  EXPECT_EQ(delete_repeated_lines(equal_lines, exact), "the same line" + line_breaks);
  EXPECT_EQ(delete_repeated_lines(line_breaks, ascii_folded), line_breaks);
  EXPECT_EQ(delete_repeated_lines(ladder, ascii_folded), ladder_expected);
  EXPECT_EQ(delete_repeated_lines(ladder, exact), ladder);
}

TEST(DeleteRepeatedLines, InPieces) {
  // every other line repeats the first: the kept runs between them are a
  // line long, and come gathered into a few pieces, not one for each
  std::string alternating = "same";
  for (int k = 0; k < 100000; ++k) alternating += "\r\nline " + std::to_string(k) + "\r\nsame";
  const std::string long_run(3 << 20, 'x');
  for (const std::string& source : {lines({"ab", "ab", "ab", "c", "ab", "c", "d"}), alternating,
                                    alternating + "\r\n" + long_run + "\r\n" + alternating}) {
    std::string joined;
    std::size_t pieces = 0;
    delete_repeated_lines(source, ascii_folded, [&](text_view piece) {
      EXPECT_FALSE(piece.empty());
      joined += piece;
      ++pieces;
    });
    EXPECT_EQ(joined, delete_repeated_lines(source, ascii_folded));
    EXPECT_LT(pieces, 100u);
  }
}

TEST(ByteListAndHexDump, PieceByPieceForms) {
  struct row {
    std::string source, byte_list, hex;
  };
  const std::vector<row> rows = {
      {"", "{}", ""},
      {"AB", "{65,66}", "41 42"},
      {"\xD6\xD0", "{214,208}", "D6 D0"},
      {"a\r\nb", "{97,13,10,98}", "61 D A 62"},
      {"\x80\xFF\x01\x7F", "{128,255,1,127}", "80 FF 1 7F"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(to_byte_list(r.source), r.byte_list);
    EXPECT_EQ(to_hex_dump(r.source), r.hex);
  }
}

TEST(FromByteList, LenientReading) {
  const std::vector<case_row> rows = {
      {"{72,105}", "Hi"},
      {"72,105", "Hi"},
      {"{ 72 , 105 }", "Hi"},
      {"{214,208}", "\xD6\xD0"},
      {"{321}", "A"},
      {"{-191}", "A"},
      {"{65,66,}", "AB"},
      {"{65,,66}", "A"},
      {"{65,0,66}", "A"},
      {"{,65}", ""},
      {"{}", ""},
      {"{0x41}", ""},
      {"", ""},
      {"{65,6}{6}", "AB"},
      {"214", "\xD6"},
      {"\xA3\xB6\xA3\xB5,\xA1\xA1\xA3\xAB\xA3\xB6\xA3\xB6",
       "AB"},  // full-width digits, space, plus
      {"65\xA3\xAC"
       "66",
       "A"},  // a full-width comma is no separator
      {"65,66\xD6", "AB"},
      {"65,\xD6", "A"},     // a piece that is a lone lead byte reads as 0
      {"65\xD6,66", "A"},   // D6 takes the comma with it: one piece, 65
      {"4294967361", "A"},  // wraps modulo 2^32
  };
  for (const case_row& r : rows) EXPECT_EQ(from_byte_list(r.source), r.expected) << r.source;
}

TEST(LetterCase, ConvertsEveryLetterPairAndNeverASecondByte) {
  struct row {
    std::string source, upper, lower;
  };
  const std::vector<row> rows = {
      {"", "", ""},
      {"abc\xD6\xD0\xCE\xC4"
       "Def",
       "ABC\xD6\xD0\xCE\xC4"
       "DEF",
       "abc\xD6\xD0\xCE\xC4"
       "def"},
      {"\x81\x61\x81\x41", "\x81\x61\x81\x41", "\x81\x61\x81\x41"},  // 乤 and 丄 pass through
      {"\xA3\xE1\xA3\xC1", "\xA3\xC1\xA3\xC1", "\xA3\xE1\xA3\xE1"},  // full-width ａ Ａ
      {"\xA6\xC1\xA6\xA1", "\xA6\xA1\xA6\xA1", "\xA6\xC1\xA6\xC1"},  // Greek α Α
      {"\xA7\xD1\xA7\xA1\xA7\xF1", "\xA7\xA1\xA7\xA1\xA7\xC1",
       "\xA7\xD1\xA7\xD1\xA7\xF1"},  // а А я
      {"1\t\r\nz\xD6", "1\t\r\nZ\xD6", "1\t\r\nz\xD6"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(to_upper_case(r.source), r.upper) << r.source;
    EXPECT_EQ(to_lower_case(r.source), r.lower) << r.source;
  }
}

TEST(NormaliseFullWidth, BracesAndCommasOnly) {
  const std::vector<case_row> rows = {
      {"\xA3\xFB"
       "65\xA3\xAC"
       "66\xA3\xFD",
       "{65,66}"},
      {"\xA3\xB1\xA3\xBB\xA3\xBA\xA1\xA1", "\xA3\xB1\xA3\xBB\xA3\xBA\xA1\xA1"},  // １；：　stay
      {"\xD6\xA3\xFB", "\xD6\xA3\xFB"},  // D6 A3 is a character; FB alone
      {"\xA3", "\xA3"},
      {"", ""},
  };
  for (const case_row& r : rows) EXPECT_EQ(normalise_full_width(r.source), r.expected) << r.source;
}

}  // namespace
}  // namespace mosuo
