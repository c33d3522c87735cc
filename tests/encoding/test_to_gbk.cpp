// UTF-8 and UTF-16 to GBK: what each kind of character becomes, what is
// counted as "?", where the text ends, and that the pieces a text arrives in
// never change the outcome.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoding/icu_conversion.hpp"
#include "encoding/to_gbk.hpp"
#include "text/fatal.hpp"

namespace mosuo {
namespace {

using namespace std::string_literals;

struct converted {
  std::string gbk;
  std::int64_t replaced;
  bool operator==(const converted&) const = default;
};

// The conversion of `bytes` fed in pieces that end at each of `cuts`.
converted in_pieces(encoding from, const std::string& bytes, const std::vector<std::size_t>& cuts) {
  to_gbk conversion(from);
  std::string out;
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    conversion.convert(std::string_view(bytes).substr(at, cut - at), false, out);
    at = cut;
  }
  conversion.convert(std::string_view(bytes).substr(at), true, out);
  EXPECT_TRUE(conversion.done());
  return {out, conversion.replaced()};
}

struct row {
  encoding from;
  std::string bytes;
  std::string gbk;
  std::int64_t replaced;
};

const std::vector<row> rows = {
    // UTF-8
    {encoding::utf_8, "\xE4\xB8\xAD\xE6\x96\x87\r\na\n", "\xD6\xD0\xCE\xC4\r\na\n", 0},  // 中文
    {encoding::utf_8, "\xEF\xBB\xBF\xE4\xB8\xAD", "\xD6\xD0", 0},  // the mark is dropped
    {encoding::utf_8, "a\xEF\xBB\xBF", "a?", 1},        // ... only where it opens the text
    {encoding::utf_8, "\xE2\x82\xAC", "\x80", 0},       // € is one byte in code page 936
    {encoding::utf_8, "x\xF0\x9F\x98\x80y", "x?y", 1},  // an emoji GBK lacks
    {encoding::utf_8, "\xE4\xB8\xAD\xEF\xB8\x8F", "\xD6\xD0", 0},  // 中 and a variation selector
    {encoding::utf_8, "\xEF\xBF\xBD", "?", 1},                     // U+FFFD itself
    {encoding::utf_8,
     "a\xFF"
     "b",
     "a?b", 1},                                           // a byte UTF-8 never has
    {encoding::utf_8, "\xC1\xAA\xCD\xA8", "???", 3},      // 联通 in GBK: C1, AA, then U+0368
    {encoding::utf_8, "\xE4\xB8", "?", 1},                // cut short by the end
    {encoding::utf_8, "ab\0\xF0\x9F\x98\x80"s, "ab", 0},  // U+0000 ends the text
    {encoding::utf_8, "", "", 0},
    // UTF-16: the mark decides the byte order, little-endian without one
    {encoding::utf_16, "\xFF\xFE\x2D\x4E\x87\x65\r\0\n\0"s, "\xD6\xD0\xCE\xC4\r\n", 0},
    {encoding::utf_16, "\xFE\xFF\x4E\x2D\x65\x87\0\r\0\n"s, "\xD6\xD0\xCE\xC4\r\n", 0},
    {encoding::utf_16,
     "\x2D\x4E"
     "A\0"s,
     "\xD6\xD0"
     "A",
     0},
    {encoding::utf_16, "\xFF\xFE"s, "", 0},
    {encoding::utf_16, "A\0\0\x41"s, "A?", 1},        // U+4100: zero bytes of two units
    {encoding::utf_16, "A\0\0\0B\0"s, "A", 0},        // U+0000 ends the text
    {encoding::utf_16, "\x3D\xD8\x00\xDE"s, "?", 1},  // a surrogate pair GBK lacks
    {encoding::utf_16,
     "\x00\xD8"
     "A\0"s,
     "?A", 1},                                               // a lone surrogate
    {encoding::utf_16, "A\0B"s, "A?", 1},                    // an odd byte at the end
    {encoding::utf_16, "\xFE\xFF\0A\0\0\xD8\x3D"s, "A", 0},  // big-endian U+0000
};

TEST(ToGbk, EachKindOfCharacterWhole) {
  for (const row& r : rows) {
    EXPECT_EQ(in_pieces(r.from, r.bytes, {}), (converted{r.gbk, r.replaced})) << r.bytes;
  }
}

TEST(ToGbk, ACharacterCutAtAnyPlaceWaitsForItsOtherBytes) {
  for (const row& r : rows) {
    const converted whole{r.gbk, r.replaced};
    std::vector<std::size_t> every_byte;
    for (std::size_t cut = 0; cut <= r.bytes.size(); ++cut) {
      EXPECT_EQ(in_pieces(r.from, r.bytes, {cut}), whole) << r.bytes << " cut at " << cut;
      every_byte.push_back(cut);
    }
    EXPECT_EQ(in_pieces(r.from, r.bytes, every_byte), whole) << r.bytes << " byte by byte";
  }
}

TEST(ToGbk, StoppingAtAMalformedSequenceTellsIt) {
  for (const auto& [bytes, malformed] : std::vector<std::pair<std::string, bool>>{
           {"\xE4\xB8\xAD", false}, {"a\xFF", true}, {"\xE4\xB8", true}}) {
    to_gbk check(encoding::utf_8, to_gbk::on_malformed::stop);
    std::string out;
    check.convert(bytes, true, out);
    EXPECT_TRUE(check.done());
    EXPECT_EQ(check.stopped(), malformed) << bytes;
  }
}

TEST(ToGbk, TheFormFoundGivesTheByteOrder) {
  struct form_row {
    encoding from;
    std::string bytes;
    unicode_form form;
  };
  for (const form_row& r :
       std::vector<form_row>{{encoding::utf_8, "\xEF\xBB\xBF", unicode_form::utf_8},
                             {encoding::utf_16, "\xFE\xFF", unicode_form::utf_16be},
                             {encoding::utf_16, "\xFF\xFE", unicode_form::utf_16le},
                             {encoding::utf_16, "A\0"s, unicode_form::utf_16le}}) {
    to_gbk conversion(r.from);
    std::string out;
    conversion.convert(r.bytes, true, out);
    EXPECT_EQ(conversion.form(), r.form) << r.bytes;
  }
}

// ICU refusing for another reason than memory (here a converter its data
// lacks) is the program's fatal error, with ICU's code, not an abort.
TEST(IcuConversionDeathTest, AConverterICUCannotOpenIsTheProgramsFatalError) {
  EXPECT_EXIT(
      {
        set_fatal_handler([](fatal_reason reason, int code) {
          std::fprintf(stderr, "reason %d, code %d", static_cast<int>(reason), code);
          std::_Exit(-1);
        });
        icu::open_converter("no-such-code-page");
      },
      testing::ExitedWithCode(255),
      "reason " + std::to_string(static_cast<int>(fatal_reason::conversion_refused)) + ", code " +
          std::to_string(U_FILE_ACCESS_ERROR));
}

}  // namespace
}  // namespace mosuo
