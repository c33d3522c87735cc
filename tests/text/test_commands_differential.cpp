// The one-pass commands against the step-by-step references on many short
// texts rich in the bytes that trip up stepping and folding.
#include <gtest/gtest.h>

#include <algorithm>  // mismatch
#include <random>
#include <string>
#include <vector>

#include "command_reference.hpp"
#include "random_text.hpp"
#include "primitives/byte_primitives.hpp"
#include "text/commands.hpp"

namespace mosuo {
namespace {

constexpr int rounds = 100000;

TEST(CommandsDifferential, RepeatedDeletionEqualsTheSearchAndRemoveLoop) {
  random_text::generator gen(11);
  for (int i = 0; i < rounds; ++i) {
    const std::string source = gen.text(16), content = gen.sub_text(source, 4);
    const case_sense sense = gen.sense();
    ASSERT_EQ(delete_content(source, content, sense),
              reference::repeated_deletion(source, content, sense))
        << testing::PrintToString(source) << " less " << testing::PrintToString(content)
        << " letters " << sense;
    ASSERT_EQ(delete_line_breaks(source),
              reference::repeated_deletion(source, "\r\n", case_sense::exact));
    ASSERT_EQ(delete_tab_line_breaks(source),
              reference::repeated_deletion(source, "\t\r\n", case_sense::exact));
  }
}

TEST(CommandsDifferential, LineBreaksInBlocksOfCrsAndLfsGoAsTheLoopDeletesThem) {
  // whole blocks of CRs, LFs and lead bytes that take one with them, where
  // pairs nest and meet across the blocks' edges
  std::mt19937 rng(16);
  constexpr char bytes[] = {'\r', '\r', '\n', 'a', '\xB0'};
  for (int i = 0; i < 20000; ++i) {
    std::string source(64 + rng() % 200, ' ');
    for (char& c : source) c = bytes[rng() % sizeof bytes];
    ASSERT_EQ(delete_line_breaks(source),
              reference::repeated_deletion(source, "\r\n", case_sense::exact))
        << testing::PrintToString(source);
  }
}

// A partial match that has lasted a block is walked a block at a time. The
// content here repeats a piece of ten bytes, so that the machine falls back
// to long borders and walks again from there; each phase of the piece starts
// it differently: at a capital, at a byte that is a second byte in the text
// (B0 A1, C4 Z), at a second byte below 0x80 (81 a). The content stands in
// the text changed at each of its bytes in turn, in and around every block
// walked: a different byte, or the other case of a letter, which folds only
// where it starts a character; before it, bytes that keep its own stepping,
// the bytes that precede it in the piece, and a lead byte that takes its
// first byte.
TEST(CommandsDifferential, LongContentsWalkedABlockAtATimeMatchAsTheLoopMatches) {
  const std::string piece = {'A', 'b', '\xB0', '\xA1', '\xC4', 'Z', 'q', '\x81', 'a', '-'};
  std::string pieces;
  while (pieces.size() < 400) pieces += piece;
  for (const std::size_t phase : {0, 3, 5, 8}) {
    const std::string content = pieces.substr(phase, 300);
    for (std::size_t at = 0; at < content.size(); ++at) {
      for (const char change : {'\x01', '\x20'}) {
        std::string changed = content;
        changed[at] = static_cast<char>(changed[at] ^ change);
        for (const std::string& before :
             {std::string("x"), pieces.substr(0, phase), std::string("\xB0")}) {
          const std::string source = before + changed + content.substr(0, 150) + content + "y";
          for (const case_sense sense : {case_sense::exact, case_sense::ascii_folded}) {
            ASSERT_EQ(delete_content(source, content, sense),
                      reference::repeated_deletion(source, content, sense))
                << "phase " << phase << ", byte " << at << " changed by " << int{change}
                << " after " << testing::PrintToString(before) << ", letters " << sense;
          }
        }
      }
    }
  }
}

// Long random contents, often pieces of the text with letters in the other
// case here and there, so that long partial matches end anywhere.
TEST(CommandsDifferential, LongRandomContentsMatchAsTheLoopMatches) {
  random_text::generator gen(17);
  for (int i = 0; i < 1000; ++i) {
    const std::string source = gen.long_text(1500);
    const int from = gen.number(0, static_cast<int>(source.size()) - 64);
    std::string content = source.substr(from, gen.number(64, 400));
    for (int k = gen.number(0, 2); k > 0; --k) {
      char& c = content[gen.number(0, static_cast<int>(content.size()) - 1)];
      if (is_ascii_upper(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z')) c ^= 0x20;
    }
    const case_sense sense = gen.sense();
    ASSERT_EQ(delete_content(source, content, sense),
              reference::repeated_deletion(source, content, sense))
        << testing::PrintToString(source) << " less " << testing::PrintToString(content)
        << " letters " << sense;
  }
}

TEST(CommandsDifferential, DuplicateRemovalEqualsThePlainRule) {
  random_text::generator gen(12);
  for (int i = 0; i < rounds; ++i) {
    const std::string source = gen.text(16);
    const case_sense sense = gen.sense();
    ASSERT_EQ(delete_repeated_characters(source, sense),
              reference::repeated_characters(source, sense))
        << testing::PrintToString(source);
    // short lines, so that repeats are common
    std::string lined;
    for (int k = gen.number(0, 6); k > 0; --k) lined += gen.text(2) + (gen.coin() ? "\r\n" : "");
    ASSERT_EQ(delete_repeated_lines(lined, sense), reference::repeated_lines(lined, sense))
        << testing::PrintToString(lined) << " letters " << sense;
  }
}

TEST(CommandsDifferential, LinesRepeatInOtherCasesFarApart) {
  // Texts of several kilobytes from a few lines, each written again with
  // letters in the other case, so that equal lines lie in different parts of
  // the walk through the line breaks, and lines reach across its parts.
  random_text::generator gen(15);
  for (int i = 0; i < 200; ++i) {
    std::vector<std::string> lines(static_cast<std::size_t>(gen.number(1, 12)));
    for (std::string& line : lines)
      line = gen.number(0, 8) == 0 ? gen.long_text(1500) : gen.text(60);
    std::string source;
    while (source.size() < 6000) {
      std::string line =
          lines[static_cast<std::size_t>(gen.number(0, static_cast<int>(lines.size()) - 1))];
      for (char& c : line) {
        const auto other_case = static_cast<char>(c ^ 0x20);  // for a letter
        if (reference::lower(c) == reference::lower(other_case) && gen.coin()) c = other_case;
      }
      source += line + "\r\n";
    }
    for (const case_sense sense : {case_sense::exact, case_sense::ascii_folded}) {
      ASSERT_EQ(delete_repeated_lines(source, sense), reference::repeated_lines(source, sense))
          << testing::PrintToString(source) << " letters " << sense;
    }
  }
}

TEST(CommandsDifferential, ConversionsEqualPieceByPieceConstruction) {
  random_text::generator gen(13);
  for (int i = 0; i < rounds; ++i) {
    const std::string source = gen.text(16);
    ASSERT_EQ(to_byte_list(source), reference::byte_list(source));
    ASSERT_EQ(to_hex_dump(source), reference::hex_dump(source));
    ASSERT_EQ(from_byte_list(source), reference::from_byte_list(source))
        << testing::PrintToString(source);
    ASSERT_EQ(to_upper_case(source), reference::convert_case(source, true))
        << testing::PrintToString(source);
    ASSERT_EQ(to_lower_case(source), reference::convert_case(source, false))
        << testing::PrintToString(source);
    ASSERT_EQ(normalise_full_width(source), reference::normalise_full_width(source))
        << testing::PrintToString(source);
  }
}

TEST(CommandsDifferential, EveryDoubleByteCharacterChangesCaseAsThePlainRuleWhereverItFalls) {
  auto expect_plain_rule = [](const std::string& source, int lead) {
    ASSERT_EQ(to_upper_case(source), reference::convert_case(source, true)) << "lead " << lead;
    ASSERT_EQ(to_lower_case(source), reference::convert_case(source, false)) << "lead " << lead;
  };
  // One text a lead byte, with every second byte after it once, at shifting
  // places in the blocks, and a lone lead byte at the end.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    std::string source;
    for (int second = 1; second <= 0xFF; ++second) {
      source.append(static_cast<std::size_t>(second % 3), second % 2 ? 'q' : 'Q');
      source += {static_cast<char>(lead), static_cast<char>(second)};
    }
    expect_plain_rule(source + static_cast<char>(lead), lead);
  }
  // The lead byte last in each block of 64 and its second byte first in the
  // next, for the letter rows' lead bytes (A3, A6, A7) and those around them;
  // 中 fills the blocks between.
  std::string fill;
  for (int k = 0; k < 31; ++k) fill += "\xD6\xD0";
  for (int lead = 0xA1; lead <= 0xA8; ++lead) {
    std::string source = "q" + fill + static_cast<char>(lead);
    for (int second = 1; second <= 0xFF; ++second) {
      source += static_cast<char>(second) + fill + static_cast<char>(lead);
    }
    expect_plain_rule(source, lead);
  }
}

TEST(CommandsDifferential, LongByteListsReadBackAsThePlainRuleReadsThem) {
  // Lists as the byte-list command writes them, blocks of them, with now and
  // then a piece that is no plain byte: 0, past 255, more than three digits,
  // empty, signed, with blanks, full-width digits or braces.
  std::mt19937 rng(17);
  const std::vector<std::string> odd = {"0",  "256", "1000", "0065", "",    "-1",       " 72",
                                        "7 ", "+9",  "{",    "}",    "abc", "\xA3\xB7", "99999"};
  for (int i = 0; i < 20000; ++i) {
    std::string list = "{";
    const int pieces = static_cast<int>(rng() % 150);
    const unsigned odd_one_in = 2 + rng() % 200;
    for (int k = 0; k < pieces; ++k) {
      if (k > 0) list += ',';
      list += rng() % odd_one_in == 0 ? odd[rng() % odd.size()] : std::to_string(1 + rng() % 255);
    }
    if (rng() % 2) list += '}';
    ASSERT_EQ(from_byte_list(list), reference::from_byte_list(list))
        << testing::PrintToString(list);
  }
}

TEST(CommandsDifferential, NumbersReadAsThePlainRuleReadsThem) {
  random_text::generator gen(15);
  for (int i = 0; i < rounds; ++i) {
    const std::string t = gen.text(12);
    ASSERT_EQ(fold_full_width(t), reference::fold_full_width(t)) << testing::PrintToString(t);
    ASSERT_EQ(text_to_int(t), reference::to_int(t)) << testing::PrintToString(t);
  }
}

TEST(CommandsDifferential, LongTextsTakeTheBlockPathsToo) {
  random_text::generator gen(14);
  for (int i = 0; i < 4000; ++i) {
    const std::string source = gen.long_text(300), content = gen.sub_text(source, 3);
    const case_sense sense = gen.sense();
    ASSERT_EQ(delete_content(source, content, sense),
              reference::repeated_deletion(source, content, sense))
        << testing::PrintToString(source) << " less " << testing::PrintToString(content);
    ASSERT_EQ(delete_line_breaks(source),
              reference::repeated_deletion(source, "\r\n", case_sense::exact))
        << testing::PrintToString(source);
    ASSERT_EQ(delete_spaces(source), reference::remove_spaces(source))
        << testing::PrintToString(source);
    ASSERT_EQ(to_upper_case(source), reference::convert_case(source, true))
        << testing::PrintToString(source);
    ASSERT_EQ(to_lower_case(source), reference::convert_case(source, false))
        << testing::PrintToString(source);
    ASSERT_EQ(normalise_full_width(source), reference::normalise_full_width(source))
        << testing::PrintToString(source);
    ASSERT_EQ(to_byte_list(source), reference::byte_list(source));
    ASSERT_EQ(to_hex_dump(source), reference::hex_dump(source));
    ASSERT_EQ(delete_repeated_characters(source, sense),
              reference::repeated_characters(source, sense))
        << testing::PrintToString(source);
    ASSERT_EQ(delete_repeated_lines(source, sense), reference::repeated_lines(source, sense))
        << testing::PrintToString(source) << " letters " << sense;
  }
}

// Once the characters of a text have all been met, a block is looked up a
// key at a time, a key a double-byte character or two single-byte ones. A
// new character may stand anywhere among them: first or second of a key,
// across the end of a block, last in the text.
TEST(CommandsDifferential, ANewCharacterAmongKnownOnesIsFoundWhereverItStands) {
  const std::string zhong = "\xD6\xD0", wen = "\xCE\xC4";  // 中 文
  std::string known;  // single-byte characters in runs of odd and even length
  while (known.size() < 300) known += zhong + "ab" + wen + "cAd" + zhong + wen + "ab";
  // 字, a character with 中's lead byte, 丄, and a lead byte alone: it takes the byte
  // after it, or stands alone at the end
  const std::vector<std::string> news = {"Z", "z", "\xD7\xD6", "\xD6\xD1", "\x81\x41", "\xD6"};
  for (const std::string& character : news) {
    for (std::size_t at = 0; at <= known.size(); ++at) {
      const std::string source = known.substr(0, at) + character + known.substr(at);
      for (const case_sense sense : {case_sense::exact, case_sense::ascii_folded}) {
        ASSERT_EQ(delete_repeated_characters(source, sense),
                  reference::repeated_characters(source, sense))
            << testing::PrintToString(source) << " letters " << sense;
      }
    }
  }
}

// Where two long results first differ, rather than both printed whole.
testing::AssertionResult same_result(const std::string& got, const std::string& expected) {
  const auto [g, e] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  if (g == got.end() && e == expected.end()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "sizes " << got.size() << " and " << expected.size()
                                     << ", first differ at " << g - got.begin();
}

TEST(CommandsDifferential, LongResultsAreWrittenAcrossTheirStepsAsThePlainRuleWritesThem) {
  // Results are written a step of 16 KiB at a time, 4 KiB of the text where
  // a byte takes four: at every 16 KiB of a text of 200 KB, a piece that a
  // cut may split lies across the edge, at a few shifts.
  struct piece {
    const char* name;
    std::string bytes;
  };
  const std::vector<piece> pieces = {
      {"CRs before LFs", "\r\r\r\t\r\n\n\n"},
      {"a lead byte and a letter", std::string{'\xD6', 'a', '\xD6', 'A'}},
      {"full-width space and comma", "\xA1\xA1\xA3\xAC"},
      {"tab, CR, LF nested", "\t\t\r\t\r\n\n\r\n"},
      {"a byte list", "12,255,7,"},
  };
  std::string fill;
  while (fill.size() < 200000) fill += "x\xD6\xD0 b, ";
  for (const piece& p : pieces) {
    for (const std::size_t shift : {1, 2, 5}) {
      std::string source = fill;
      for (std::size_t edge = 16384; edge + 16 < source.size(); edge += 16384) {
        source.replace(edge - shift, p.bytes.size(), p.bytes);
      }
      SCOPED_TRACE(testing::Message() << p.name << ", shifted " << shift);
      EXPECT_TRUE(same_result(delete_line_breaks(source),
                              reference::repeated_deletion(source, "\r\n", case_sense::exact)));
      EXPECT_TRUE(same_result(delete_tab_line_breaks(source),
                              reference::repeated_deletion(source, "\t\r\n", case_sense::exact)));
      const std::string lead_and_a = {'\xD6', 'a'};
      EXPECT_TRUE(
          same_result(delete_content(source, lead_and_a, case_sense::ascii_folded),
                      reference::repeated_deletion(source, lead_and_a, case_sense::ascii_folded)));
      EXPECT_TRUE(same_result(delete_spaces(source), reference::remove_spaces(source)));
      EXPECT_TRUE(same_result(to_upper_case(source), reference::convert_case(source, true)));
      EXPECT_TRUE(same_result(to_lower_case(source), reference::convert_case(source, false)));
      EXPECT_TRUE(
          same_result(normalise_full_width(source), reference::normalise_full_width(source)));
      EXPECT_TRUE(same_result(to_byte_list(source), reference::byte_list(source)));
      EXPECT_TRUE(same_result(to_hex_dump(source), reference::hex_dump(source)));
      EXPECT_TRUE(same_result(from_byte_list(source), reference::from_byte_list(source)));
    }
  }
}

}  // namespace
}  // namespace mosuo
