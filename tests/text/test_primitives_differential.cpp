// The fast primitives against their step-by-step references on many short
// texts rich in lead bytes, second bytes that look like ASCII, and letters.
#include <gtest/gtest.h>

#include "random_text.hpp"
#include "reference.hpp"
#include "primitives/primitives.hpp"

namespace mosuo {
namespace {

// Each randomized test runs this many cases; ASSERT stops at the first mismatch and prints the
// inputs that caused it.
constexpr int rounds = 200000;

// A fixed seed for each test makes a failing case repeat from run to run. Starts from -2 to two
// past the end reach the clamping below 1 and past the text.
TEST(PrimitivesDifferential, FindMatchesReference) {
  random_text::generator gen(1);
  for (int i = 0; i < rounds; ++i) {
    const std::string t = gen.text(12), sub = gen.sub_text(t, 4);
    const position start = gen.number(-2, static_cast<int>(t.size()) + 2);
    const case_sense sense = gen.sense();
    ASSERT_EQ(text_find(t, sub, start, sense), reference::find(t, sub, start, sense))
        << testing::PrintToString(t) << " sub " << testing::PrintToString(sub) << " start " << start
        << " letters " << sense;
  }
}

TEST(PrimitivesDifferential, ReplaceAllMatchesReference) {
  random_text::generator gen(2);
  for (int i = 0; i < rounds; ++i) {
    const std::string t = gen.text(12), sub = gen.sub_text(t, 3), replacement = gen.text(2);
    const position start = gen.number(-2, static_cast<int>(t.size()) + 2);
    const case_sense sense = gen.sense();
    ASSERT_EQ(text_replace_all(t, sub, replacement, start, sense),
              reference::replace_all(t, sub, replacement, start, sense))
        << testing::PrintToString(t) << " sub " << testing::PrintToString(sub) << " start " << start
        << " letters " << sense;
  }
}

// The delimiter is CR LF on a coin toss, else one the generator draws from the text itself; the
// same text also checks space removal.
TEST(PrimitivesDifferential, SplitAndRemoveSpacesMatchReference) {
  random_text::generator gen(3);
  for (int i = 0; i < rounds; ++i) {
    const std::string t = gen.text(14), delimiter = gen.coin() ? "\r\n" : gen.sub_text(t, 2);
    ASSERT_EQ(text_split(t, delimiter), reference::split(t, delimiter))
        << testing::PrintToString(t) << " at " << testing::PrintToString(delimiter);
    ASSERT_EQ(text_remove_spaces(t), reference::remove_spaces(t)) << testing::PrintToString(t);
  }
}

TEST(PrimitivesDifferential, LongTextsTakeTheBlockScansToo) {
  // matches that begin in one block and go on in the next, from any start
  random_text::generator gen(4);
  for (int i = 0; i < 5000; ++i) {
    const std::string t = gen.long_text(300), sub = gen.sub_text(t, 4);
    const position start = gen.number(-2, static_cast<int>(t.size()) + 2);
    const case_sense sense = gen.sense();
    ASSERT_EQ(text_find(t, sub, start, sense), reference::find(t, sub, start, sense))
        << testing::PrintToString(t) << " sub " << testing::PrintToString(sub) << " start " << start
        << " letters " << sense;
    // The same long text and sub also go through replace_all, with a one-byte replacement, and
    // through split with sub as the delimiter.
    ASSERT_EQ(text_replace_all(t, sub, "#", start, sense),
              reference::replace_all(t, sub, "#", start, sense))
        << testing::PrintToString(t) << " sub " << testing::PrintToString(sub);
    ASSERT_EQ(text_split(t, sub), reference::split(t, sub)) << testing::PrintToString(t);
  }
}

}  // namespace
}  // namespace mosuo
