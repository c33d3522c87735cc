// GBK back to UTF-8 and UTF-16: the characters, the byte-order mark, bytes
// that are no GBK character, and a round trip through random pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/from_gbk.hpp"
#include "encoding/to_gbk.hpp"

namespace mosuo {
namespace {

using namespace std::string_literals;

struct converted {
  std::string bytes;
  std::int64_t replaced;
  bool operator==(const converted&) const = default;
};

converted whole(unicode_form to, const std::string& gbk) {
  from_gbk conversion(to);
  std::string out;
  conversion.convert(gbk, true, out);
  return {out, conversion.replaced()};
}

TEST(FromGbk, EachKindOfByte) {
  struct row {
    unicode_form to;
    std::string gbk;
    converted expected;
  };
  const std::vector<row> rows = {
      {unicode_form::utf_8, "\xD6\xD0\xCE\xC4\r\na\n", {"\xE4\xB8\xAD\xE6\x96\x87\r\na\n", 0}},
      {unicode_form::utf_8, "\x80", {"\xE2\x82\xAC", 0}},      // the euro sign
      {unicode_form::utf_8, "a\xD6", {"a\xEF\xBF\xBD", 1}},    // a lead byte without its pair
      {unicode_form::utf_8, "\x81 a", {"\xEF\xBF\xBD a", 1}},  // ... and the byte after it kept
      {unicode_form::utf_8, "", {"", 0}},
      {unicode_form::utf_16le,
       "\xD6\xD0"
       "A",
       {"\xFF\xFE\x2D\x4E"
        "A\0"s,
        0}},
      {unicode_form::utf_16be,
       "\xD6\xD0"
       "A",
       {"\xFE\xFF\x4E\x2D\0A"s, 0}},
      {unicode_form::utf_16le, "", {"", 0}},  // no mark without a character
  };
  for (const row& r : rows) EXPECT_EQ(whole(r.to, r.gbk), r.expected) << r.gbk;
}

// Valid GBK text of characters of one and two bytes, cut into random pieces
// on the way out and on the way back: the same bytes return, nothing counted.
TEST(FromGbk, RoundTripsThroughRandomPieces) {
  const std::vector<std::string> characters = {
      "a", " ", "\r\n", "\n", "\xD6\xD0", "\xCE\xC4", "\xA3\xAC", "\x80", "\xA1\xA1", "\xFE\x4F"};
  std::mt19937 random(7);
  const auto number = [&](std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(0, high)(random);
  };
  const auto in_random_pieces = [&](auto& conversion, std::string_view bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = number(bytes.size() - at);
      conversion.convert(bytes.substr(at, size), false, out);
      at += size;
    }
    conversion.convert({}, true, out);
    return out;
  };
  for (int round = 0; round < 200; ++round) {
    std::string gbk;
    for (std::size_t n = number(40); n > 0; --n) gbk += characters[number(characters.size() - 1)];
    for (const unicode_form form :
         {unicode_form::utf_8, unicode_form::utf_16le, unicode_form::utf_16be}) {
      from_gbk out(form);
      const std::string unicode = in_random_pieces(out, gbk);
      EXPECT_EQ(out.replaced(), 0);
      to_gbk back(form == unicode_form::utf_8 ? encoding::utf_8 : encoding::utf_16);
      EXPECT_EQ(in_random_pieces(back, unicode), gbk);
      EXPECT_EQ(back.replaced(), 0);
    }
  }
}

}  // namespace
}  // namespace mosuo
