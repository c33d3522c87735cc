// Streaming for the batch tool: an input's first bytes, then block by block,
// and output in large writes. Whole inputs are read by whole_input.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/encoded_io.hpp"
#include "text/stream.hpp"

namespace mosuo::cli {

// All of `bytes` written to `fd`; false on a write error (errno says why).
bool write_all(int fd, std::string_view bytes);

// The first bytes of an input, read before the command runs, to tell what
// they look like.
struct input_start {
  std::string bytes;
  bool ends = false;  // the input ends with them
};

// One read of up to `size` bytes, or, with `fill`, reads until there are
// `size` bytes or the input ends; nullopt on a read error (errno says why).
std::optional<input_start> read_start(int fd, std::size_t size, bool fill);

// How streaming a command ended; errno says why for a failure.
enum class stream_end { done, read_failed, write_failed };

// Writes the command's output for `start` and then for each read of `in`
// into one buffer of `block_size` bytes, again and again, to `out` as soon as
// it has it, until the input or its text ends. With `encoded`, the input is
// converted to GBK as it is read and the output back as it is written.
// `passed`, where given, counts the input bytes read so far.
stream_end stream_command(const stream_form& form, const input_start& start, int in, int out,
                          std::size_t block_size, encoded_io* encoded = nullptr,
                          std::atomic<std::uint64_t>* passed = nullptr);

}  // namespace mosuo::cli
