// The gap buffer against a plain string under random edits, and its memory.
#include <gtest/gtest.h>

#include <random>

#include "app/field/gap_buffer.hpp"

namespace mosuo::edit {
namespace {

TEST(GapBuffer, RandomEditsMatchAPlainString) {
  // The seed is fixed so a failing round repeats; number draws from low to high, both ends
  // included.
  std::mt19937 random(7);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  gap_buffer buffer;
  std::string model;
  for (int round = 0; round < 20000; ++round) {
    const std::int64_t size = buffer.size();
    // at may equal size, which makes an insertion at the very end.
    const std::int64_t at = number(0, size);
    // removed never runs past the end. Every 50th round may cut up to 5000 bytes and every 97th
    // may insert up to 9000, so large edits come among small ones.
    const std::int64_t removed =
        number(0, std::min<std::int64_t>(size - at, round % 50 == 0 ? 5000 : 8));
    std::string inserted(static_cast<std::size_t>(number(0, round % 97 == 0 ? 9000 : 6)), 'x');
    // Bytes run from 1 to 255, so no zero byte is ever inserted.
    for (char& c : inserted) c = static_cast<char>(number(1, 255));
    // Rounds 999, 1999 and so on replace all the content through assign.
    if (round % 1000 == 999) {
      buffer.assign(std::string(inserted));
      model = inserted;
    } else {
      buffer.replace(at, removed, inserted);
      model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), inserted);
    }
    ASSERT_EQ(buffer.size(), static_cast<std::int64_t>(model.size()));
    const std::int64_t probe = number(0, buffer.size());
    // A probe equal to size checks only the empty copy below.
    if (probe < buffer.size()) {
      ASSERT_EQ(buffer[probe], static_cast<unsigned char>(model[static_cast<std::size_t>(probe)]));
      // piece_at returns a nonempty run of bytes starting at probe, and it must match the model
      // there.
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
  // take hands back the content and leaves the buffer empty.
  EXPECT_EQ(buffer.take(), model);
  EXPECT_EQ(buffer.size(), 0);
}

// A moved-in string keeps its storage: no gap is added, and take returns the same bytes.
TEST(GapBuffer, AValueMovedInKeepsItsBytesWhereTheyAre) {
  std::string value(1 << 20, 'a');
  const char* bytes = value.data();
  gap_buffer buffer;
  buffer.assign(std::move(value));
  EXPECT_EQ(buffer.piece_at(0).data(), bytes);
  EXPECT_EQ(buffer.gap_length(), 0);
  EXPECT_EQ(buffer.take().data(), bytes);
}

TEST(GapBuffer, TheGapStaysSmallBesideTheText) {
  gap_buffer buffer;
  buffer.assign(std::string(1 << 20, 'a'));
  buffer.replace(10, 0, "b");  // opens the gap
  EXPECT_LE(buffer.gap_length(), buffer.size() / 16 + 1);
  buffer.replace(0, buffer.size() - 100, "");  // almost everything goes
  // Once almost everything is removed, the gap must shrink rather than stay sized for the old
  // megabyte.
  EXPECT_LE(buffer.gap_length(), 8192 + 4096);
  EXPECT_EQ(buffer.size(), 100);
}

}  // namespace
}  // namespace mosuo::edit
