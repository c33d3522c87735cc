#include "support/memory_room.hpp"

#include <fcntl.h>         // open
#include <sys/resource.h>  // getrlimit
#include <unistd.h>        // read, close, sysconf

#include <algorithm>
#include <atomic>
#include <cstdlib>  // strtoull
#include <cstring>  // strstr

namespace mosuo {
namespace {

// The test's room, or all ones: the system's.
std::atomic<std::uint64_t> room_for_tests{~std::uint64_t{0}};

// A small file of /proc read into `buffer` without allocating: the
// allocator itself asks. Empty when it cannot be read.
const char* read_proc(const char* path, char* buffer, std::size_t size) {
  buffer[0] = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return buffer;
  std::size_t got = 0;
  for (ssize_t n; got + 1 < size && (n = ::read(fd, buffer + got, size - 1 - got)) > 0;)
    got += static_cast<std::size_t>(n);
  ::close(fd);
  buffer[got] = '\0';
  return buffer;
}

std::optional<std::uint64_t> available_memory() {
  char buffer[4096];
  const char* line = std::strstr(read_proc("/proc/meminfo", buffer, sizeof buffer), "MemAvailable:");
  if (line == nullptr) return std::nullopt;
  return std::strtoull(line + std::strlen("MemAvailable:"), nullptr, 10) * 1024;  // in kB
}

// What a limit leaves of the address space or the data the process uses now.
std::optional<std::uint64_t> limit_headroom(int resource, std::uint64_t used) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

std::optional<std::uint64_t> memory_room() {
  if (const std::uint64_t set = room_for_tests.load(); set != ~std::uint64_t{0}) return set;
  std::optional<std::uint64_t> room = available_memory();
  const auto narrow = [&](std::optional<std::uint64_t> limit) {
    if (limit) room = room ? std::min(*room, *limit) : *limit;
  };
  // statm: the address space and the data with the stack, in pages
  char buffer[256];
  char* end = nullptr;
  const char* statm = read_proc("/proc/self/statm", buffer, sizeof buffer);
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t size = std::strtoull(statm, &end, 10) * page;
  std::uint64_t data = 0;
  for (int field = 1; field < 6 && end != nullptr && *end != '\0'; ++field)
    data = std::strtoull(end, &end, 10) * page;
  narrow(limit_headroom(RLIMIT_AS, size));
  narrow(limit_headroom(RLIMIT_DATA, data));
  return room;
}

void set_memory_room_for_tests(std::optional<std::uint64_t> room) {
  room_for_tests.store(room.value_or(~std::uint64_t{0}));
}

}  // namespace mosuo
