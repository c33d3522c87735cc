// The batch tool's output in pieces, each written from where it lies.
#include <fcntl.h>   // open
#include <gtest/gtest.h>
#include <unistd.h>  // getpid, close

#include <filesystem>
#include <fstream>
#include <iterator>  // istreambuf_iterator
#include <string>

#include "cli/piece_writer.hpp"

namespace mosuo::cli {
namespace {

namespace fs = std::filesystem;

TEST(PieceWriter, WritesEveryPieceInOrderWhateverItsSize) {
  const fs::path path = fs::temp_directory_path() / ("mosuo-pieces-" + std::to_string(::getpid()));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // small pieces that fill the buffer exactly and past it, an empty one, and
  // pieces as large as the buffer and larger, written from where they lie
  std::string expected;
  piece_writer out(fd);
  char next = 'a';
  for (const std::size_t size : {1, 0, 65535, 1, 2, 65536, 3, 200000, 40000, 40000, 7}) {
    const std::string piece(size, next++);
    out.add(piece);
    expected += piece;
  }
  EXPECT_TRUE(out.finish());
  ::close(fd);
  std::ifstream written(path, std::ios::binary);
  const std::string got{std::istreambuf_iterator<char>(written), {}};
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  fs::remove(path);
}

TEST(PieceWriter, AFailedWriteIsReportedOnce) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  piece_writer out(fd);
  out.add(std::string(100000, 'a'));
  out.add("b");
  EXPECT_FALSE(out.finish());
  ::close(fd);
}

}  // namespace
}  // namespace mosuo::cli
