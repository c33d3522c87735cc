// The piece buffer against a plain string under random edits, with copies
// taken on the way that must keep what they saw; a written value moved in
// and out uncopied; the memory of what edits leave behind.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/piece_buffer.hpp"

namespace mosuo::field {
namespace {

TEST(PieceBuffer, RandomEditsMatchAPlainStringAndCopiesKeepWhatTheySaw) {
  std::mt19937 random(7);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  piece_buffer buffer;
  std::string model;
  std::vector<std::pair<piece_buffer, std::string>> copies;
  for (int round = 0; round < 20000; ++round) {
    const std::int64_t size = buffer.size();
    const std::int64_t at = number(0, size);
    const std::int64_t removed =
        number(0, std::min<std::int64_t>(size - at, round % 50 == 0 ? 100000 : 8));
    std::string inserted(
        static_cast<std::size_t>(number(0, round % 97 == 0 ? 3 * piece_buffer::small_store : 6)),
        'x');
    for (char& c : inserted) c = static_cast<char>(number(1, 255));
    if (round % 1000 == 999) {
      std::string value(static_cast<std::size_t>(number(0, 300000)), 'v');
      buffer.assign(std::string(value));
      model = value;
    } else {
      buffer.replace(at, removed, inserted);
      model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), inserted);
    }
    if (round % 500 == 0) copies.emplace_back(buffer, model);
    ASSERT_EQ(buffer.size(), static_cast<std::int64_t>(model.size()));
    // No two short pieces side by side: at most two pieces a half store.
    ASSERT_LE(buffer.piece_count(), 2 * (buffer.size() / (piece_buffer::small_store / 2)) + 2);
    const std::int64_t probe = number(0, buffer.size());
    if (probe < buffer.size()) {
      ASSERT_EQ(buffer[probe], static_cast<unsigned char>(model[static_cast<std::size_t>(probe)]));
      const std::string_view piece = buffer.piece_at(probe);
      ASSERT_FALSE(piece.empty());
      ASSERT_EQ(piece,
                std::string_view(model).substr(static_cast<std::size_t>(probe), piece.size()));
    }
    if (probe > 0) {
      const std::string_view piece = buffer.piece_before(probe);
      ASSERT_FALSE(piece.empty());
      ASSERT_EQ(piece, std::string_view(model).substr(
                           static_cast<std::size_t>(probe) - piece.size(), piece.size()));
    }
    const std::int64_t to = number(probe, buffer.size());
    ASSERT_EQ(buffer.copy(probe, to),
              model.substr(static_cast<std::size_t>(probe), static_cast<std::size_t>(to - probe)));
  }
  EXPECT_EQ(buffer.value(), model);
  for (const auto& [copy, seen] : copies) EXPECT_EQ(copy.value(), seen);
  EXPECT_EQ(buffer.take(), model);
  EXPECT_EQ(buffer.size(), 0);
}

// A write moves the value in; it stays one run, read where it was written,
// until an edit, which leaves the bytes far from it where they were; taken
// out, it moves again, unless a copy shares it.
TEST(PieceBuffer, AWrittenValueMovesInAndOutWithoutACopy) {
  constexpr std::int64_t size = std::int64_t{8} << 20;
  std::string value(static_cast<std::size_t>(size), 'a');
  const char* bytes = value.data();
  piece_buffer buffer;
  buffer.assign(std::move(value));
  ASSERT_TRUE(buffer.whole());
  EXPECT_EQ(buffer.whole()->data(), bytes);
  EXPECT_EQ(buffer.take().data(), bytes);

  value.assign(static_cast<std::size_t>(size), 'a');
  bytes = value.data();
  buffer.assign(std::move(value));
  {
    const piece_buffer snapshot = buffer;
    EXPECT_NE(buffer.take().data(), bytes);  // copied: the snapshot still reads it
    EXPECT_EQ(snapshot.whole()->data(), bytes);
  }

  value.assign(static_cast<std::size_t>(size), 'a');
  bytes = value.data();
  buffer.assign(std::move(value));
  buffer.replace(size / 2, 0, "b");
  buffer.replace(size / 2 + 1, 1, "c");
  EXPECT_FALSE(buffer.whole());
  EXPECT_EQ(buffer.piece_at(0).data(), bytes);
  const std::string_view last = buffer.piece_before(buffer.size());
  EXPECT_EQ(last.data() + last.size(), bytes + size);
  EXPECT_EQ(buffer.copy(size / 2 - 1, size / 2 + 3), "abca");
  EXPECT_LE(buffer.piece_count(), 3);
}

// A large deletion leaves bytes of the store no piece shows; their pages go
// back, but not while a copy of the buffer may still read them.
TEST(PieceBuffer, BytesNoPieceShowsGoBackOnceNoCopyNeedsThem) {
  constexpr std::int64_t size = std::int64_t{64} << 20;
  constexpr std::int64_t kept = std::int64_t{1} << 20;  // at each end
  std::string value(static_cast<std::size_t>(size), 'a');
  value[kept - 1] = 'b';
  value[size - kept] = 'c';
  piece_buffer buffer;
  buffer.assign(std::move(value));
  auto snapshot = std::make_unique<piece_buffer>(buffer);
  buffer.replace(kept, size - 2 * kept, "");
  buffer.release_unused();
  EXPECT_GE(buffer.overhead(), size - 2 * kept);
  EXPECT_EQ(snapshot->copy(size / 2, size / 2 + 2), "aa");
  snapshot.reset();
  buffer.release_unused();
  EXPECT_LE(buffer.overhead(), std::int64_t{1} << 20);
  EXPECT_EQ(buffer.size(), 2 * kept);
  EXPECT_EQ(buffer.copy(0, 2), "aa");
  EXPECT_EQ(buffer.copy(kept - 2, kept + 2), "abca");
  EXPECT_EQ(buffer.copy(2 * kept - 2, 2 * kept), "aa");
}

// In the developers' and the sanitizer builds a place outside the text stops
// the program at once instead of reading another object's memory.
TEST(PieceBuffer, APlaceOutsideTheTextStopsTheProgramWhereIndicesAreChecked) {
  if (!piece_buffer::checks_indices) GTEST_SKIP() << "this build does not check indices";
  piece_buffer empty;
  EXPECT_DEATH((void)empty[65535], "byte 65535 is outside");
  piece_buffer buffer;
  buffer.assign("abc");
  EXPECT_DEATH((void)buffer[3], "byte 3 is outside 0 to 2");
  EXPECT_DEATH((void)buffer[-1], "outside");
  EXPECT_DEATH((void)buffer.copy(1, 4), "copy to");
  EXPECT_DEATH((void)buffer.piece_at(3), "piece_at");
  EXPECT_DEATH((void)buffer.piece_before(0), "piece_before");
  EXPECT_DEATH(buffer.replace(2, 2, "x"), "replace removing");
  EXPECT_EQ(buffer.copy(0, 3), "abc");  // the whole text and its end are inside
  EXPECT_EQ(buffer.piece_before(3), "abc");
}

}  // namespace
}  // namespace mosuo::field
