// The one-pass commands against the step-by-step references on many short
// texts rich in the bytes that trip up stepping and folding.
#include <gtest/gtest.h>

#include "command_reference.hpp"
#include "random_text.hpp"
#include "text/bytes.hpp"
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

}  // namespace
}  // namespace mosuo
