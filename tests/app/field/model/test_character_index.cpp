// Character offsets against the caret places counted from the start, for a
// new text and through random edits, with the code page's pairs stepped one
// by one (the map with a hole) and counted by the core's kernels (GBK's).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixed_code_page.hpp"
#include "model/character_index.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

// The caret's places, by the plain reading of the rule from the start.
std::vector<std::int64_t> caret_places(const std::string& bytes, const code_page_map& map) {
  std::vector<std::int64_t> places{0};
  std::size_t at = 0;
  while (at < bytes.size()) {
    const bool pair = at + 1 < bytes.size() &&
                      map.is_pair(static_cast<unsigned char>(bytes[at]),
                                  static_cast<unsigned char>(bytes[at + 1]));
    at += bytes.compare(at, 2, "\r\n") == 0 || pair ? 2 : 1;
    places.push_back(static_cast<std::int64_t>(at));
  }
  return places;
}

// The offset of any place: the steps that start before it.
std::int64_t plain_offset(const std::vector<std::int64_t>& places, std::int64_t place) {
  return std::lower_bound(places.begin(), places.end(), place) - places.begin();
}

class CharacterIndex : public ::testing::TestWithParam<bool> {
 protected:
  const code_page_map map = testing::make_test_map(/*with_hole=*/!GetParam());
};

INSTANTIATE_TEST_SUITE_P(SteppedAndCounted, CharacterIndex, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Counted" : "Stepped"; });

// Every question about `bytes` answered as the plain count answers it,
// places and offsets outside included.
void expect_answers(const character_index& index, const piece_buffer& buffer,
                    const code_page_map& map, const std::string& bytes, std::mt19937& rng) {
  const text_ref text{buffer, map};
  const std::vector<std::int64_t> places = caret_places(bytes, map);
  const auto count = static_cast<std::int64_t>(places.size()) - 1;
  ASSERT_EQ(index.count(), count) << hex(bytes.substr(0, 64));
  const auto size = static_cast<std::int64_t>(bytes.size());
  std::vector<std::int64_t> asked{-1, 0, size, size + 1, INT64_MAX, INT64_MIN};
  for (int k = 0; k < 40; ++k) asked.push_back(std::uniform_int_distribution<std::int64_t>(0, size)(rng));
  for (const std::int64_t place : asked) {
    ASSERT_EQ(index.offset_of(text, place), plain_offset(places, std::clamp<std::int64_t>(place, 0, size)))
        << "place " << place;
  }
  std::vector<std::int64_t> offsets{-1, 0, count, count + 1, INT64_MAX, INT64_MIN};
  for (int k = 0; k < 40; ++k) offsets.push_back(std::uniform_int_distribution<std::int64_t>(0, count)(rng));
  for (const std::int64_t offset : offsets)
    ASSERT_EQ(index.place_of(text, offset), places[std::clamp<std::int64_t>(offset, 0, count)])
        << "offset " << offset;
}

struct index_case {
  const char* name;
  std::string bytes;
  std::int64_t count;
};

TEST_P(CharacterIndex, EachKindOfCharacterIsOneOffset) {
  const index_case cases[] = {
      {"empty", "", 0},
      {"中文 D6D0 CEC4", "\xD6\xD0\xCE\xC4", 2},
      {"CR LF, a lone LF, a lone CR", "\r\n\n\r", 3},
      {"a lone lead byte at the end", "a\x81", 2},
      {"a lead byte before 7F", "\x81\x7F", 2},
      {"A2 A5: rejected by the map with the hole", "\xA2\xA5", GetParam() ? 1 : 2},
  };
  std::mt19937 rng(1);
  for (const index_case& c : cases) {
    piece_buffer buffer;
    buffer.assign(std::string(c.bytes));
    const character_index index(text_ref{buffer, map});
    EXPECT_EQ(index.count(), c.count) << c.name;
    expect_answers(index, buffer, map, c.bytes, rng);
  }
}

struct edit_case {
  const char* name;
  std::string bytes;
  std::int64_t at, removed;
  std::string inserted;
};

// A mark is made about every `spacing` bytes, where stepping lands: never
// inside a pair nor between CR and LF, and no longer where an edit beside it
// puts it there.
TEST_P(CharacterIndex, NoMarkStandsInsideAStep) {
  const std::int64_t mark = character_index::spacing;
  const std::string before(static_cast<std::size_t>(mark - 1), 'x');
  const edit_case cases[] = {
      {"a pair across the mark", before + "\xD6\xD0" + "tail", 0, 0, ""},
      {"CR LF across the mark", before + "\r\n" + "tail", 0, 0, ""},
      {"an LF typed after the CR before a mark", before + "\r" + "tail", mark, 0, "\n"},
      {"a lead byte typed before the mark", before + "x\xD0\xD6\xD0" + "tail", mark, 0, "\xD6"},
      {"the byte before the mark made a lead", before + "x\xD6\xD0" + "tail", mark - 1, 1, "\xD6"},
      {"typing at the mark", before + "x" + "tail", mark, 0, "ab"},
  };
  std::mt19937 rng(2);
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    piece_buffer buffer;
    buffer.assign(std::string(c.bytes));
    character_index index(text_ref{buffer, map});
    std::string model = c.bytes;
    buffer.replace(c.at, c.removed, c.inserted);
    model.replace(static_cast<std::size_t>(c.at), static_cast<std::size_t>(c.removed), c.inserted);
    index.edited(text_ref{buffer, map}, c.at, c.removed, static_cast<std::int64_t>(c.inserted.size()));
    expect_answers(index, buffer, map, model, rng);
  }
}

// Texts beyond many marks, edited anywhere (inside pairs, between CR and LF,
// in long runs of lead bytes whose pairing an edit turns over to the end),
// each edit followed by every kind of question.
TEST_P(CharacterIndex, EditsAnywhereKeepEveryAnswer) {
  std::mt19937 rng(GetParam() ? 11 : 12);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
  };
  const char alphabet[] = {'a', ' ', '\r', '\n', '\x81', '\xA2', '\xA5', '\xD6', '\xD0', '\x7F', '\xFF', '@'};
  const auto some_bytes = [&](std::int64_t length) {
    std::string made;
    while (static_cast<std::int64_t>(made.size()) < length) {
      if (number(0, 5) == 0)
        made.append(static_cast<std::size_t>(number(1, 3 * character_index::spacing)), '\xD6');
      else
        made += alphabet[number(0, sizeof alphabet - 1)];
    }
    return made.substr(0, static_cast<std::size_t>(length));
  };
  std::string model = some_bytes(10 * character_index::spacing);
  piece_buffer buffer;
  buffer.assign(std::string(model));
  character_index index(text_ref{buffer, map});
  expect_answers(index, buffer, map, model, rng);
  for (int round = 0; round < 300; ++round) {
    const auto size = static_cast<std::int64_t>(model.size());
    const std::int64_t at = number(0, size);
    const std::int64_t removed = number(0, std::min<std::int64_t>(size - at, round % 20 == 0 ? size : 40));
    const std::string inserted = some_bytes(round % 25 == 0 ? number(0, 4 * character_index::spacing) : number(0, 6));
    buffer.replace(at, removed, inserted);
    model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), inserted);
    index.edited(text_ref{buffer, map}, at, removed, static_cast<std::int64_t>(inserted.size()));
    expect_answers(index, buffer, map, model, rng);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "after round " << round << ": " << removed << " bytes at " << at
                    << " became " << hex(inserted.substr(0, 32));
      return;
    }
  }
}

}  // namespace
}  // namespace mosuo::field
