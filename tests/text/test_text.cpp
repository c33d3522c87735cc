// Character stepping, the rule every scan shares: the scalar step and the
// walk over a text's characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text.hpp"

namespace mosuo {
namespace {

TEST(Stepping, ALeadByteAtABoundaryTakesTheNextByte) {
  EXPECT_TRUE(second_byte_follows(true, 0x80));
  EXPECT_TRUE(second_byte_follows(true, 0xFF));
  EXPECT_FALSE(second_byte_follows(true, 0x7F));
  EXPECT_FALSE(second_byte_follows(true, 'A'));
  EXPECT_FALSE(second_byte_follows(false, 0xD6)) << "a second byte never leads";
}

TEST(Stepping, CharactersOfAText) {
  struct row {
    std::string t;
    std::vector<std::string> expected;
  };
  const std::vector<row> rows = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"\x81\x41"
       "A",
       {"\x81\x41", "A"}},                             // 丄 takes the A after its lead
      {"\xD6\xD0\xCE", {"\xD6\xD0", "\xCE"}},          // 中, then a lone lead byte
      {"a\xD6", {"a", "\xD6"}},                        // a lone lead byte alone
      {"\xD6\xD6\xD6\xD6", {"\xD6\xD6", "\xD6\xD6"}},  // lead bytes pair up in a run
      {"\xA1\x20\x20", {"\xA1\x20", " "}},             // a second byte may be a space
  };
  for (const row& r : rows) {
    std::vector<std::string> got;
    for (const text_view c : characters(r.t)) got.emplace_back(c);
    EXPECT_EQ(got, r.expected) << testing::PrintToString(r.t);
  }
}

TEST(Stepping, CharacterSizeFromAnyBoundary) {
  const std::string t = "a\xD6\xD0\xCE";
  EXPECT_EQ(commands_character_size(t, 0), 1u);
  EXPECT_EQ(commands_character_size(t, 1), 2u);
  EXPECT_EQ(commands_character_size(t, 2), 2u)
      << "a scan that starts on a second byte takes it as a lead";
  EXPECT_EQ(commands_character_size(t, 3), 1u) << "a lone lead byte at the end";
}

}  // namespace
}  // namespace mosuo
