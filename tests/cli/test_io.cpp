// The batch tool's input, a mapped file cut short under it, and its output
// in pieces.
#include <fcntl.h>  // open
#include <gtest/gtest.h>
#include <sys/mman.h>  // mmap
#include <unistd.h>    // ftruncate, getpid

#include <csignal>  // SIGBUS
#include <filesystem>
#include <fstream>
#include <iterator>  // istreambuf_iterator
#include <string>

#include "cli/io.hpp"
#include "cli/piece_writer.hpp"

namespace mosuo::cli {
namespace {

namespace fs = std::filesystem;

// A file of three pages, open for reading.
int three_pages(const fs::path& p) {
  std::ofstream(p, std::ios::binary) << std::string(3 * 4096, 'a');
  return ::open(p.c_str(), O_RDWR | O_CLOEXEC);
}

TEST(MappedInputDeathTest, AFileCutShortIsAnUnreadableInputNotACrash) {
  const fs::path path = fs::temp_directory_path() / ("mosuo-io-test-" + std::to_string(::getpid()));
  EXPECT_EXIT(
      {
        const int fd = three_pages(path);
        const std::optional<whole_input> input = map_whole(fd, "cut short\n", 2);
        if (!input || input->view().size() != 3 * 4096) _exit(10);
        if (::ftruncate(fd, 10) != 0) _exit(11);
        const volatile char past_the_new_end = input->view().back();
        (void)past_the_new_end;
        _exit(0);
      },
      testing::ExitedWithCode(2), "^cut short\n$");
  // A fault anywhere else stays the fault it is.
  EXPECT_EXIT(
      {
        const int fd = three_pages(path);
        const std::optional<whole_input> input = map_whole(fd, "cut short\n", 2);
        const int other = three_pages(path.string() + "-other");
        void* bytes = ::mmap(nullptr, 3 * 4096, PROT_READ, MAP_PRIVATE, other, 0);
        if (!input || bytes == MAP_FAILED || ::ftruncate(other, 10) != 0) _exit(10);
        const volatile char past_the_new_end = static_cast<const char*>(bytes)[3 * 4096 - 1];
        (void)past_the_new_end;
        _exit(0);
      },
      testing::KilledBySignal(SIGBUS), "");
  fs::remove(path);
  fs::remove(path.string() + "-other");
}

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
