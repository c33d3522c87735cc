// Character stepping and word boundaries over the bytes, by the code page.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixed_code_page.hpp"
#include "model/outside_places.hpp"
#include "model/stepping.hpp"
#include "model/word_bounds.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

const code_page_map& map() {
  static const code_page_map m = testing::make_test_map();
  return m;
}

piece_buffer buffer_of(const std::string& bytes) {
  piece_buffer buffer;
  buffer.assign(std::string(bytes));
  return buffer;
}

// The caret's places, by the plain reading of the rule from the start.
std::vector<std::int64_t> caret_places(const std::string& bytes) {
  std::vector<std::int64_t> places{0};
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (bytes.compare(at, 2, "\r\n") == 0 ||
        (at + 1 < bytes.size() && map().is_pair(lead, static_cast<unsigned char>(bytes[at + 1]))))
      at += 2;
    else
      at += 1;
    places.push_back(static_cast<std::int64_t>(at));
  }
  return places;
}

struct step_case {
  const char* name;
  std::string bytes;
  std::vector<std::int64_t> places;
};

TEST(Stepping, EachKindOfCharacterIsOneStep) {
  const step_case cases[] = {
      {"ASCII", "ab", {0, 1, 2}},
      {"中 D6 D0 is one step",
       "\xD6\xD0"
       "a",
       {0, 2, 3}},
      {"CR LF is one step", "a\r\nb", {0, 1, 3, 4}},
      {"a lone CR and a lone LF", "\r\n\n\r", {0, 2, 3, 4}},
      {"a lone lead byte at the end", "a\x81", {0, 1, 2}},
      {"a lead byte before a digit",
       "\x81"
       "0",
       {0, 1, 2}},
      {"a lead byte before 7F", "\x81\x7F", {0, 1, 2}},
      {"a rejected pair is two steps", "\xA2\xA0", {0, 1, 2}},
      {"the byte after a rejected lead may lead", "\xA2\xA0\xA1", {0, 1, 3}},
      {"80 and FF stand alone", "\x80\xFF\x81", {0, 1, 2, 3}},
      {"a trail byte in ASCII range", "\x81\x41\x41", {0, 2, 3}},
      {"a lead byte before CR LF", "\xB0\r\n", {0, 1, 3}},
  };
  for (const step_case& c : cases) {
    const piece_buffer buffer = buffer_of(c.bytes);
    const text_ref text{buffer, map()};
    std::vector<std::int64_t> forward{0};
    for (std::int64_t at = 0; at < buffer.size();) forward.push_back(at = next_step(text, at));
    EXPECT_EQ(forward, c.places) << c.name;
    std::vector<std::int64_t> backward{buffer.size()};
    for (std::int64_t at = buffer.size(); at > 0;)
      backward.insert(backward.begin(), at = previous_step(text, at));
    EXPECT_EQ(backward, c.places) << c.name;
  }
}

// Backwards from any place, with or without a known boundary nearby, gives
// what stepping forwards from the start gives.
TEST(Stepping, BackwardsAgreesWithForwardsOnRandomTexts) {
  const char alphabet[] = {'a',    '\r',   '\n',   ' ',    '0',    '\x40', '\x7F', '\x80',
                           '\x81', '\xA1', '\xA2', '\xA0', '\xD6', '\xD0', '\xFE', '\xFF'};
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(1, 40)(random), ' ');
    for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
    const std::vector<std::int64_t> places = caret_places(bytes);
    const piece_buffer buffer = buffer_of(bytes);
    const text_ref from_start{buffer, map()};
    for (std::size_t k = 1; k < places.size(); ++k) {
      // Any earlier caret place serves as the known boundary.
      const std::int64_t known = places[random() % k];
      const text_ref hinted{buffer, map(), [known](std::int64_t) { return known; }};
      ASSERT_EQ(previous_step(from_start, places[k]), places[k - 1]) << hex(bytes);
      ASSERT_EQ(previous_step(hinted, places[k]), places[k - 1]) << hex(bytes);
    }
  }
}

struct word_case {
  const char* name;
  std::string bytes;
  std::int64_t at;
  std::pair<std::int64_t, std::int64_t> word;  // a double click at `at`
  std::int64_t next;                           // Ctrl+Right from `at`
  std::int64_t previous;                       // Ctrl+Left from `at`
};

TEST(Words, DoubleClickAndCtrlArrows) {
  const word_case cases[] = {
      {"inside a word", "abc def", 1, {0, 3}, 4, 0},
      {"on the space", "abc def", 3, {3, 4}, 4, 0},
      {"at the next word", "abc def", 4, {4, 7}, 7, 0},
      {"at the end", "abc def", 7, {4, 7}, 7, 4},
      {"signs are a word of their own", "ab,,cd", 2, {2, 4}, 4, 0},
      {"Chinese after Latin", "ab\xD6\xD0\xCE\xC4", 3 - 1, {2, 6}, 6, 0},
      {"a line break is a stop", "ab\r\ncd", 2, {2, 4}, 4, 0},
      {"from a line's start back over the break", "ab\r\ncd", 4, {4, 6}, 6, 2},
      {"spaces at a line's start", "ab\r\n  cd", 6, {6, 8}, 8, 4},
      {"full-width space separates", "\xD6\xD0\xA1\xA1\xCE\xC4", 0, {0, 2}, 4, 0},
      {"empty text", "", 0, {0, 0}, 0, 0},
  };
  for (const word_case& c : cases) {
    const piece_buffer buffer = buffer_of(c.bytes);
    const text_ref text{buffer, map()};
    EXPECT_EQ(word_around(text, c.at), c.word) << c.name;
    EXPECT_EQ(next_word_start(text, c.at), c.next) << c.name;
    EXPECT_EQ(previous_word_start(text, c.at), c.previous) << c.name;
  }
}

// Bounded by a reach (as a screen reader's question is), a word is the same
// word where it fits the reach and a piece of it where it does not.
TEST(Words, AReachCutsALongWordAndChangesNoShortOne) {
  std::mt19937 random(5);
  const char alphabet[] = {'a', 'b', ' ', ',', '\r', '\n', '\xD6', '\xD0', '\xA1', '\x81'};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(1, 80)(random);
    for (int k = 0; k < length; ++k)
      bytes += round % 3 == 0 ? '\xD6' : alphabet[std::uniform_int_distribution<int>(0, 9)(random)];
    const piece_buffer buffer = buffer_of(bytes);
    const text_ref text{buffer, map()};
    const std::vector<std::int64_t> places = caret_places(bytes);
    const std::int64_t at = places[std::uniform_int_distribution<std::size_t>(0, places.size() - 1)(random)];
    const auto whole = word_around(text, at);
    ASSERT_EQ(word_around(text, at, 1000), whole) << hex(bytes) << " at " << at;
    const std::int64_t reach = std::uniform_int_distribution<std::int64_t>(1, 12)(random);
    const auto [start, end] = word_around(text, at, reach);
    // at the text's end, the word before it
    const std::int64_t step = at < buffer.size() ? at : places[places.size() - 2];
    ASSERT_TRUE(whole.first <= start && end <= whole.second) << hex(bytes) << " at " << at;
    ASSERT_GE(start, std::max(whole.first, step - reach - 2)) << hex(bytes) << " at " << at;
    ASSERT_LE(end, std::min(whole.second, step + reach + 2)) << hex(bytes) << " at " << at;
    ASSERT_TRUE(std::binary_search(places.begin(), places.end(), start)) << hex(bytes);
  }
}

struct outside_case {
  const char* name;
  std::string bytes;
  std::int64_t at;     // a place from outside
  std::int64_t caret;  // where it lands
};

// A place from outside (an input method's, a screen reader's) may be
// anywhere: it lands on a caret place inside the text.
TEST(OutsidePlaces, APlaceFromOutsideLandsOnACaretPlaceInsideTheText) {
  const outside_case cases[] = {
      {"an empty text, past its end", "", 65536, 0},
      {"an empty text, before its start", "", -1, 0},
      {"past the end", "ab", 3, 2},
      {"huge", "ab", INT64_MAX, 2},
      {"negative", "ab", INT64_MIN, 0},
      {"inside 中 D6 D0", "a\xD6\xD0", 2, 1},
      {"between CR and LF", "a\r\nb", 2, 1},
      {"after a lone lead byte at the end", "a\x81", 2, 2},
      {"past the end of CR LF", "\r\n", 5, 2},
  };
  for (const outside_case& c : cases) {
    const piece_buffer buffer = buffer_of(c.bytes);
    const text_ref text{buffer, map()};
    EXPECT_EQ(caret_place_at_or_before(text, c.at), c.caret) << c.name;
  }
}

// Steps counted from outside stop at the bounds they are given however many
// are asked for.
TEST(OutsidePlaces, StepsFromOutsideStopAtTheirBounds) {
  const piece_buffer bytes = buffer_of("a\xD6\xD0\r\nb");
  const text_ref text{bytes, map()};
  EXPECT_EQ(steps_within(text, 1, 2, 0, 6), 5);
  EXPECT_EQ(steps_within(text, 5, -2, 0, 6), 1);
  EXPECT_EQ(steps_within(text, 1, INT64_MAX, 0, 6), 6);
  EXPECT_EQ(steps_within(text, 1, INT64_MIN, 0, 6), 0);
  EXPECT_EQ(steps_within(text, 3, INT64_MAX, 1, 5), 5);
  EXPECT_EQ(steps_within(text, 3, INT64_MIN, 1, 5), 1);
}

}  // namespace
}  // namespace mosuo::field
