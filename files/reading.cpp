/*
 * Wraps read(2): read_some retries a read that a signal interrupted, and read_fully repeats
 * read_some until the span fills or a read returns 0.
 */
#include "files/reading.hpp"

#include <unistd.h>  // read

#include <cerrno>

namespace mosuo {

std::optional<std::size_t> read_some(int fd, std::span<char> into) {
  for (;;) {
    const ssize_t got = ::read(fd, into.data(), into.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::nullopt;
  }
}

std::optional<std::size_t> read_fully(int fd, std::span<char> into) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    const std::optional<std::size_t> got = read_some(fd, into.subspan(filled));
    if (!got) return std::nullopt;
    // Zero means the input ended, so the short count is returned.
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

}  // namespace mosuo
