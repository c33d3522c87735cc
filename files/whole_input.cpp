#include "files/whole_input.hpp"

#include <sys/mman.h>  // mmap, munmap
#include <sys/stat.h>  // fstat, for the size of a regular file
#include <unistd.h>    // write, lseek, _exit

#include <atomic>
#include <csignal>  // sigaction, SIGBUS
#include <cstdint>  // uintptr_t
#include <cstring>  // memcpy
#include <string>

#include "files/reading.hpp"

namespace mosuo {
namespace {

// A regular file of at least one byte: its size, or 0.
std::size_t regular_file_size(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
  return static_cast<std::size_t>(info.st_size);
}

// The mapped input, for the handler of SIGBUS, which a read past the end of a
// file cut short raises. The handler is there before any input is mapped, so
// the line and status are set before the range that makes it use them.
struct mapped_input {
  std::atomic<std::uintptr_t> start{0}, end{0};
  std::string cut_short;
  int status = 0;
};
mapped_input mapped;
std::atomic<bool> guard_installed{false};

void on_bus_error(int, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (at >= mapped.start.load() && at < mapped.end.load()) {
    (void)!write(STDERR_FILENO, mapped.cut_short.data(), mapped.cut_short.size());
    _exit(mapped.status);
  }
  // Some other fault: the default action, when the instruction runs again.
  signal(SIGBUS, SIG_DFL);
}

}  // namespace

void whole_input::unmap::operator()(const char* bytes) const {
  mapped.end.store(0);  // first: an empty range until the next mapping
  mapped.start.store(0);
  munmap(const_cast<char*>(bytes), size);
}

void install_mapped_input_guard() {
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGBUS, &action, nullptr) == 0) guard_installed.store(true);
}

std::optional<whole_input> read_whole(int fd) {
  // A regular file is read into one buffer of its size and a byte more, which
  // tells that it grew; other inputs, and a file that grew, double it.
  const std::size_t size = regular_file_size(fd);
  std::size_t capacity = size > 0 ? size + 1 : std::size_t{1} << 16;
  whole_input input;
  input.buffer_ = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t filled = 0;
  for (;;) {
    if (filled == capacity) {
      capacity *= 2;
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), input.buffer_.get(), filled);
      input.buffer_ = std::move(larger);
    }
    const std::optional<std::size_t> got =
        read_fully(fd, {input.buffer_.get() + filled, capacity - filled});
    if (!got) return std::nullopt;
    filled += *got;
    if (filled < capacity) {  // the input ended
      input.view_ = {input.buffer_.get(), filled};
      return input;
    }
  }
}

std::optional<whole_input> map_whole(int fd, std::string_view cut_short, int status) {
  // From the file's offset, as reading goes: a shell may have read the start
  // of standard input already.
  const std::size_t size = regular_file_size(fd);
  const off_t offset = size > 0 ? lseek(fd, 0, SEEK_CUR) : -1;
  if (!guard_installed.load() || offset < 0 || static_cast<std::size_t>(offset) >= size)
    return read_whole(fd);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t from = static_cast<std::size_t>(offset) / page * page;
  // Every command that maps its input reads all of it: its pages are mapped
  // at once, not one fault for every few of them.
  void* bytes = mmap(nullptr, size - from, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd,
                     static_cast<off_t>(from));
  if (bytes == MAP_FAILED) return read_whole(fd);  // a file that cannot be mapped
  lseek(fd, static_cast<off_t>(size), SEEK_SET);   // where reading to the end leaves it
  whole_input input;
  input.mapping_ = {static_cast<const char*>(bytes), whole_input::unmap{size - from}};
  input.view_ = {input.mapping_.get() + (offset - from), size - static_cast<std::size_t>(offset)};

  mapped.cut_short = cut_short;
  mapped.status = status;
  const auto start = reinterpret_cast<std::uintptr_t>(bytes);
  mapped.start.store(start);
  mapped.end.store(start + (size - from));  // last: the range is whole from here
  return input;
}

}  // namespace mosuo
