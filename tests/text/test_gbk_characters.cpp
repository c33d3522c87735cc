// Counting characters as the code page reads them, at the level the kernels
// run (the core's tests run once for each level), against a plain walk.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/gbk_characters.hpp"

namespace mosuo {
namespace {

// The rule walked byte by byte over a whole text.
gbk_count count_plainly(const std::string& t) {
  gbk_count count;
  for (std::size_t at = 0; at < t.size();) {
    ++count.characters;
    const bool pair = at + 1 < t.size() && is_gbk_lead(static_cast<unsigned char>(t[at])) &&
                      is_gbk_trail(static_cast<unsigned char>(t[at + 1]));
    at += pair ? 2 : 1;
  }
  for (std::size_t at = 1; at < t.size(); ++at) count.line_breaks += t[at - 1] == '\r' && t[at] == '\n';
  return count;
}

// The count over `t` in calls on the pieces that `cuts` makes, the walk
// carried from each to the next.
gbk_count count_in_pieces(const std::string& t, const std::vector<std::size_t>& cuts) {
  gbk_count total;
  gbk_walk walk;
  std::size_t from = 0;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const std::size_t to = k < cuts.size() ? cuts[k] : t.size();
    const int next = to < t.size() ? static_cast<unsigned char>(t[to]) : -1;
    const gbk_count piece = count_gbk_characters(std::string_view(t).substr(from, to - from), next, walk);
    total.characters += piece.characters;
    total.line_breaks += piece.line_breaks;
    from = to;
  }
  return total;
}

struct count_case {
  const char* name;
  std::string bytes;
  std::size_t characters, line_breaks;
};

TEST(GbkCharacters, EachKindOfByteCountsAsTheCodePageReadsIt) {
  const count_case cases[] = {
      {"empty", "", 0, 0},
      {"中文 D6D0 CEC4", "\xD6\xD0\xCE\xC4", 2, 0},
      {"a lead byte before a trail 40", "\x81\x40", 1, 0},
      {"a lead byte before 7F stands alone", "\x81\x7F", 2, 0},
      {"a lead byte before FF stands alone", "\x81\xFF", 2, 0},
      {"80 and FF never lead", "\x80\x40\xFF\x40", 4, 0},
      {"a lead byte before a digit", "\x81" "0", 2, 0},
      {"a lone lead byte at the end", "a\x81", 2, 0},
      {"CR LF, a lone CR, a lone LF", "\r\n\r\n\n\r", 6, 2},
      {"a trail byte that is a lead", "\x81\x81\x81", 2, 0},
  };
  for (const count_case& c : cases) {
    const gbk_count plain = count_plainly(c.bytes);
    EXPECT_EQ(plain.characters, c.characters) << c.name;
    EXPECT_EQ(plain.line_breaks, c.line_breaks) << c.name;
    const gbk_count fast = count_in_pieces(c.bytes, {});
    EXPECT_EQ(fast.characters, c.characters) << c.name;
    EXPECT_EQ(fast.line_breaks, c.line_breaks) << c.name;
  }
}

// Long runs of lead bytes, trail bytes that are leads too, and CR LF pairs,
// counted whole and in pieces cut anywhere (inside a pair, between CR and
// LF), as the field counts a text made of many pieces.
TEST(GbkCharacters, CountsInPiecesCutAnywhereMatchThePlainWalk) {
  const unsigned char alphabet[] = {'a', '0', '\r', '\n', 0x40, 0x7E, 0x7F, 0x80, 0x81,
                                    0xA1, 0xB0, 0xD6, 0xFE, 0xFF, 0x3F};
  std::mt19937 rng(36);
  const auto number = [&](std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(rng);
  };
  for (int round = 0; round < 3000; ++round) {
    std::string t;
    const std::size_t length = number(0, round % 10 == 0 ? 5000 : 300);
    while (t.size() < length) {
      if (number(0, 3) == 0)
        t.append(number(1, 140), static_cast<char>(number(0, 1) ? 0xD6 : 0x81));
      else
        t += static_cast<char>(alphabet[number(0, sizeof alphabet - 1)]);
    }
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; !t.empty() && at < t.size(); at += number(1, 200)) cuts.push_back(at);
    const gbk_count plain = count_plainly(t);
    const gbk_count whole = count_in_pieces(t, {});
    const gbk_count pieces = count_in_pieces(t, cuts);
    ASSERT_EQ(whole.characters, plain.characters) << round;
    ASSERT_EQ(whole.line_breaks, plain.line_breaks) << round;
    ASSERT_EQ(pieces.characters, plain.characters) << round;
    ASSERT_EQ(pieces.line_breaks, plain.line_breaks) << round;
  }
}

}  // namespace
}  // namespace mosuo
