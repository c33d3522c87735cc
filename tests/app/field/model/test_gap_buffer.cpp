// The gap buffer against a plain string under random edits, and its memory.
#include <gtest/gtest.h>

#include <random>

#include "model/gap_buffer.hpp"

namespace mosuo::field {
namespace {

TEST(GapBuffer, RandomEditsMatchAPlainString) {
  std::mt19937 random(7);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  gap_buffer buffer;
  std::string model;
  for (int round = 0; round < 20000; ++round) {
    const std::int64_t size = buffer.size();
    const std::int64_t at = number(0, size);
    const std::int64_t removed =
        number(0, std::min<std::int64_t>(size - at, round % 50 == 0 ? 5000 : 8));
    std::string inserted(static_cast<std::size_t>(number(0, round % 97 == 0 ? 9000 : 6)), 'x');
    for (char& c : inserted) c = static_cast<char>(number(1, 255));
    if (round % 1000 == 999) {
      buffer.assign(std::string(inserted));
      model = inserted;
    } else {
      buffer.replace(at, removed, inserted);
      model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), inserted);
    }
    ASSERT_EQ(buffer.size(), static_cast<std::int64_t>(model.size()));
    const std::int64_t probe = number(0, buffer.size());
    if (probe < buffer.size()) {
      ASSERT_EQ(buffer[probe], static_cast<unsigned char>(model[static_cast<std::size_t>(probe)]));
      const std::string_view piece = buffer.piece_at(probe);
      ASSERT_FALSE(piece.empty());
      ASSERT_EQ(piece,
                std::string_view(model).substr(static_cast<std::size_t>(probe), piece.size()));
    }
    const std::int64_t to = number(probe, buffer.size());
    ASSERT_EQ(buffer.copy(probe, to),
              model.substr(static_cast<std::size_t>(probe), static_cast<std::size_t>(to - probe)));
  }
  EXPECT_EQ(buffer.value(), model);
  EXPECT_EQ(buffer.take(), model);
  EXPECT_EQ(buffer.size(), 0);
}

// A write moves the value in without a copy; a value with room beyond its
// bytes has its gap at once, one without gets it when the gap is opened (the
// field does that when idle), and then the first key copies nothing.
TEST(GapBuffer, AWriteMovesTheValueInAndItsGapIsOpenBeforeTheFirstKey) {
  constexpr std::int64_t size = 1 << 20;
  for (const bool with_room : {true, false}) {
    SCOPED_TRACE(with_room ? "with room" : "without room");
    std::string value;
    if (with_room) value.reserve(static_cast<std::size_t>(size + gap_buffer::room_for(size)));
    value.assign(static_cast<std::size_t>(size), 'a');
    const char* bytes = value.data();
    gap_buffer buffer;
    buffer.assign(std::move(value));
    EXPECT_EQ(buffer.size(), size);
    EXPECT_EQ(buffer.piece_at(0).data(), bytes);
    EXPECT_EQ(buffer.gap_length(), with_room ? gap_buffer::room_for(size) : 0);
    buffer.open_gap();
    EXPECT_GE(buffer.gap_length(), gap_buffer::room_for(size));
    EXPECT_LE(buffer.gap_length(), size / 16);
    if (with_room) {
      EXPECT_EQ(buffer.piece_at(0).data(), bytes);
    }
    const char* placed = buffer.piece_at(0).data();
    buffer.replace(size / 2, 0, "b");
    buffer.replace(size / 2 + 1, 0, "c");
    EXPECT_EQ(buffer.piece_at(0).data(), placed);  // typing moved the gap, not the text
    EXPECT_EQ(buffer.copy(size / 2 - 1, size / 2 + 3), "abca");
    if (with_room) {
      EXPECT_EQ(buffer.take().data(), bytes);
    }
  }
}

TEST(GapBuffer, TheGapStaysSmallBesideTheText) {
  gap_buffer buffer;
  buffer.assign(std::string(1 << 20, 'a'));
  buffer.replace(10, 0, "b");  // opens the gap
  EXPECT_LE(buffer.gap_length(), buffer.size() / 16 + 1);
  buffer.replace(0, buffer.size() - 100, "");  // almost everything goes
  EXPECT_LE(buffer.gap_length(), 8192 + 4096);
  EXPECT_EQ(buffer.size(), 100);
}

}  // namespace
}  // namespace mosuo::field
