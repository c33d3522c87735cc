// What a text looks like: the byte-order marks, well-formed UTF-8 with a
// character of several bytes, and GBK for everything else; judged on a
// stream's first block or, converting it, on a whole input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/encoding.hpp"
#include "encoding/whole_text.hpp"

namespace mosuo {
namespace {

using namespace std::string_literals;

TEST(DetectedEncoding, MarksThenWellFormedUtf8ThenGbk) {
  struct row {
    std::string bytes;
    bool whole;
    encoding expected;
  };
  const std::vector<row> rows = {
      {"", true, encoding::gbk},
      {"plain ASCII\r\n", true, encoding::gbk},
      {"\xEF\xBB\xBF"
       "ASCII after the UTF-8 mark",
       true, encoding::utf_8},
      {"\xFF\xFE"
       "A\0"s,
       true, encoding::utf_16},
      {"\xFE\xFF\0A"s, true, encoding::utf_16},
      {"\xE4\xB8\xAD\xE6\x96\x87", true, encoding::utf_8},  // 中文
      {"a\xF0\x9F\x98\x80", true, encoding::utf_8},         // a and an emoji
      {"\xD6\xD0\xCE\xC4", true, encoding::gbk},            // 中文 in GBK
      {"\xC1\xAA\xCD\xA8", true, encoding::gbk},            // 联通 in GBK: C1 is no lead
      {"\xC0\xAF", true, encoding::gbk},                    // an overlong "/"
      {"\xED\xA0\x80", true, encoding::gbk},                // a surrogate
      {"\xE4\xB8\xAD\xE6\x96", false, encoding::utf_8},     // 中 and 文 cut by the end
      {"\xE4\xB8\xAD\xE6\x96", true, encoding::gbk},        // ... of the whole text
      {"a\xE6\x96", false, encoding::gbk},                  // a cut sequence alone holds none
      {"ab\0\xE4\xB8\xAD"s, false, encoding::gbk},          // the text ends first
      {"\xE4\xB8\xAD\0\xFF\xFF"s, false, encoding::utf_8},  // what follows the end is no text
  };
  for (const row& r : rows) EXPECT_EQ(detected_encoding(r.bytes, r.whole), r.expected) << r.bytes;
}

TEST(DetectedEncoding, AChoiceOtherThanAutomaticStands) {
  const std::string utf_8 = "\xE4\xB8\xAD";
  EXPECT_EQ(resolved_encoding(encoding::automatic, utf_8, true), encoding::utf_8);
  for (const encoding chosen : {encoding::gbk, encoding::utf_8, encoding::utf_16})
    EXPECT_EQ(resolved_encoding(chosen, utf_8, true), chosen);
}

// A whole input is judged as detected_encoding judges it, in the pass that
// converts it, however far into it its UTF-8 begins or its bytes break.
TEST(WholeText, TheAutomaticChoiceJudgesTheWholeInputAsDetectionDoes) {
  const std::string ascii(100000, 'a');  // more than a stream's first block
  const std::vector<std::string> inputs = {
      "", "plain ASCII", ascii + "\xE4\xB8\xAD", ascii + "\xD6\xD0", "\xE4\xB8\xAD" + ascii + "\xFF",
      "\xEF\xBB\xBF" "abc", "\xFF\xFE" "A\0"s, "\xE4\xB8\xAD\0\xFF"s, ascii + "\0\xE4\xB8\xAD"s,
      "\xC0\xAF"};
  for (const std::string& input : inputs) {
    const whole_text read = read_whole_text(encoding::automatic, input);
    EXPECT_EQ(read.read_as, detected_encoding(input, true)) << input.substr(0, 8);
    EXPECT_EQ(read.converted.has_value(), read.read_as != encoding::gbk) << input.substr(0, 8);
  }
  EXPECT_EQ(read_whole_text(encoding::automatic, ascii + "\xE4\xB8\xAD").converted,
            ascii + "\xD6\xD0");
  EXPECT_EQ(resolved_encoding(encoding::automatic,
                              std::string_view(ascii).substr(0, judged_from_stream), false),
            encoding::gbk);  // where only a stream's first block is seen
}

TEST(Utf16TextSize, EndsAtTheFirstZeroUnitNotAtZeroBytesBetweenUnits) {
  struct row {
    std::string bytes;
    std::size_t expected;
  };
  const std::vector<row> rows = {
      {"", 0},        {"A\0B\0"s, 4}, {"A\0\0\0B\0"s, 2},
      {"A\0\0A"s, 4},                 // U+0041 U+4100: the zero bytes belong to two units
      {"\0\0"s, 0},   {"A\0\0"s, 3},  // an odd byte at the end is no unit
  };
  for (const row& r : rows) EXPECT_EQ(utf_16_text_size(r.bytes), r.expected);
}

}  // namespace
}  // namespace mosuo
