// The hash of a line and the table of lines met, apart from the command that
// uses them: a hash that reads past its line, or a table that trusts a hash,
// would show only now and then in whole texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_reference.hpp"
#include "print_case_sense.hpp"
#include "random_text.hpp"
#include "text/line_hash.hpp"
#include "text/line_set.hpp"

namespace mosuo {
namespace {

using enum case_sense;

// A text whose view ends where its bytes end, so that a read past the end
// is a read past the allocation, which the sanitizer build reports.
class exact_text {
 public:
  explicit exact_text(const std::string& t) : bytes_(t.begin(), t.end()) {}
  text_view view() const { return {bytes_.data(), bytes_.size()}; }

 private:
  std::vector<char> bytes_;
};

// The line with its capitals as small letters: those that start characters,
// as the folded comparison reads them, or every one.
std::string lowered(const std::string& line, bool every_capital) {
  std::string out;
  for (const std::string& character : reference::characters(line)) {
    out += every_capital || character.size() == 1 ? reference::lower(character[0]) : character[0];
    out += character.substr(1);
  }
  if (every_capital)
    for (char& c : out) c = reference::lower(c);
  return out;
}

TEST(LineHash, DependsOnTheLinesBytesAloneAndFoldsAsTheComparisonDoes) {
  // Lines of every length around the words, pairs of words and blocks of 64
  // that the hashes read, rich in lead bytes and letters, alone in a text and
  // between other bytes (capitals too, which must not fold into the line).
  random_text::generator gen(21);
  for (int round = 0; round < 3000; ++round) {
    const std::string line = gen.text(150);
    const std::size_t length = line.size();
    const std::string folded = lowered(line, false), all_lower = lowered(line, true);
    const exact_text alone(line), first(line + "\r\nXYZ"), last("QR\r\n" + line),
        other_case("p" + folded + "Q"), every_lowered(all_lower);
    for (const bool fold : {false, true}) {
      auto hash = [&](const exact_text& t, std::size_t start) {
        return fold ? line_hash::hash<true>(t.view(), start, length)
                    : line_hash::hash<false>(t.view(), start, length);
      };
      const case_sense sense = fold ? ascii_folded : exact;
      EXPECT_EQ(hash(alone, 0), hash(first, 0)) << testing::PrintToString(line);
      EXPECT_EQ(hash(alone, 0), hash(last, 4)) << testing::PrintToString(line);
      EXPECT_EQ(reference::same_text(line, folded, sense), hash(alone, 0) == hash(other_case, 1))
          << testing::PrintToString(line) << " letters " << sense;
      // a second byte that is a capital stays, so such lines hash apart
      EXPECT_EQ(reference::same_text(line, all_lower, sense),
                hash(alone, 0) == hash(every_lowered, 0))
          << testing::PrintToString(line) << " letters " << sense;
    }
    // The folded hash is the exact hash of the line's folded bytes, which
    // the command may hash in their place.
    EXPECT_EQ(line_hash::hash<true>(alone.view(), 0, length),
              line_hash::hash<false>(exact_text(folded).view(), 0, length))
        << testing::PrintToString(line);
    // Without a second byte below 0x80 the folded hash may skip the stepping,
    // and must come out the same.
    bool low_second_bytes = false;
    for (const std::string& character : reference::characters(line))
      low_second_bytes |= character.size() == 2 && !reference::lead(character[1]);
    if (!low_second_bytes) {
      for (const exact_text* t : {&alone, &first}) {
        EXPECT_EQ(line_hash::hash<true>(t->view(), 0, length, false),
                  line_hash::hash<true>(t->view(), 0, length, true))
            << testing::PrintToString(line);
      }
    }
  }
  // and so for 中 among letters, at every length
  std::string letters;
  while (letters.size() < 150) letters += "Ab\xD6\xD0xYZ";
  for (std::size_t length = 0; length <= letters.size(); ++length) {
    const exact_text t(letters);
    EXPECT_EQ(line_hash::hash<true>(t.view(), 0, length, false),
              line_hash::hash<true>(t.view(), 0, length, true))
        << length;
  }
}

// For each line of a text, whether the set says a line before it had its
// text, against the plain comparison.
TEST(LineSet, EveryHashCollidingStillTellsLinesApart) {
  const std::string zhong = "\xD6\xD0", shang = "\x81\x41", nie = "\x81\x61";  // 中 丄 乤
  // A longer line that starts with an earlier one; lines equal where all
  // their capitals fold, alone and inside a line; case at a boundary; signs
  // that the hash folds as it folds letters.
  const std::vector<std::string> lines = {"ab",
                                          "AB",
                                          "ab",
                                          "",
                                          "",
                                          "aB",
                                          "abc",
                                          "ab",
                                          shang,
                                          nie,
                                          shang,
                                          "x" + shang + "y",
                                          "x" + nie + "y",
                                          "a" + zhong + "B",
                                          "A" + zhong + "b",
                                          "A\xD6\xD1" + std::string("b"),
                                          "[a]",
                                          "{A}",
                                          "{a}"};
  std::string joined;
  std::vector<std::size_t> starts;
  for (const std::string& l : lines) {
    starts.push_back(joined.size());
    joined += l + "\r\n";
  }
  for (const case_sense sense : {exact, ascii_folded}) {
    for (const std::uint64_t hash : {std::uint64_t{0}, ~std::uint64_t{0}, std::uint64_t{42}}) {
      line_set met(joined, sense, lines.size());
      std::vector<std::string> seen;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        bool repeated = false;
        for (const std::string& earlier : seen) {
          repeated = repeated || reference::same_text(earlier, lines[i], sense);
        }
        seen.push_back(lines[i]);
        EXPECT_EQ(met.insert(starts[i], lines[i].size(), hash), !repeated)
            << testing::PrintToString(lines[i]) << " letters " << sense << " hash " << hash;
      }
    }
  }
}

TEST(LineSet, AsManyLinesAsItWasMadeForOnOneHashWrapAround) {
  // the hash probes the last slot first
  std::string joined;
  for (int k = 0; k < 100; ++k) joined += std::to_string(k) + "\r\n";
  line_set met(joined, exact, 100);
  std::size_t start = 0;
  for (int k = 0; k < 100; ++k) {
    const std::size_t length = std::to_string(k).size();
    EXPECT_TRUE(met.insert(start, length, ~std::uint64_t{0})) << k;
    start += length + 2;
  }
}

}  // namespace
}  // namespace mosuo
