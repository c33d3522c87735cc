// The hash of a line and the table of lines met, apart from the command that
// uses them: a hash that reads past its line, or a table that trusts a hash,
// would show only now and then in whole texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_reference.hpp"
#include "print_case_sense.hpp"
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

TEST(LineHash, DependsOnTheLinesBytesAloneAndFoldsEveryCapital) {
  // Every length around the words and pairs of words the hash reads, each
  // line between other bytes, at the start and at the end of a text.
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string line, lower;
    for (std::size_t k = 0; k < length; ++k) {
      line += static_cast<char>(k % 3 == 0 ? 'A' + k % 26 : k % 3 == 1 ? 'a' + k % 26 : 0xB0 + k);
      lower += static_cast<char>(ascii_lower(static_cast<unsigned char>(line.back())));
    }
    const exact_text alone(line), first(line + "\r\nxyz"), last("Q\r\n" + line),
        folded("pp" + lower + "\r\n");
    for (const bool fold : {false, true}) {
      auto hash = [&](const exact_text& t, std::size_t start) {
        return fold ? line_hash::hash<true>(t.view(), start, length)
                    : line_hash::hash<false>(t.view(), start, length);
      };
      EXPECT_EQ(hash(alone, 0), hash(first, 0)) << length;
      EXPECT_EQ(hash(alone, 0), hash(last, 3)) << length;
      EXPECT_EQ(fold || line == lower, hash(alone, 0) == hash(folded, 2)) << length;
    }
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
