// A whole input mapped, and the file cut short under it. The guard is the
// program's to install: each case installs it, or not, in its own process.
#include <fcntl.h>  // open
#include <gtest/gtest.h>
#include <sys/mman.h>  // mmap
#include <unistd.h>    // ftruncate, getpid

#include <csignal>  // SIGBUS
#include <filesystem>
#include <fstream>
#include <string>

#include "files/whole_input.hpp"

namespace mosuo {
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
        install_mapped_input_guard();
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
        install_mapped_input_guard();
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

// A program that installed no guard gets its file read, not mapped: cutting
// the file short afterwards leaves the input as it was read.
TEST(MappedInputDeathTest, WithoutTheGuardAFileIsReadAndCuttingItShortChangesNothing) {
  const fs::path path = fs::temp_directory_path() / ("mosuo-io-test-" + std::to_string(::getpid()));
  EXPECT_EXIT(
      {
        const int fd = three_pages(path);
        const std::optional<whole_input> input = map_whole(fd, "cut short\n", 2);
        if (!input || ::ftruncate(fd, 10) != 0) _exit(10);
        _exit(input->view() == std::string(3 * 4096, 'a') ? 0 : 11);
      },
      testing::ExitedWithCode(0), "^$");
  fs::remove(path);
}

}  // namespace
}  // namespace mosuo
