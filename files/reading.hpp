// Reading from a file descriptor, restarted whenever a signal interrupts it:
// every read of the programs goes through here.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace mosuo {

// One read of at most `into.size()` bytes: how many arrived, 0 at the
// input's end; nothing on an error, with errno saying why.
std::optional<std::size_t> read_some(int fd, std::span<char> into);

// Reads until `into` is full or the input ends: how many bytes arrived,
// fewer than asked only at the end; nothing on an error (errno says why).
std::optional<std::size_t> read_fully(int fd, std::span<char> into);

}  // namespace mosuo
