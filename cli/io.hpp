// Reading and writing for the batch tool: whole inputs, inputs block by block,
// and output in large writes.
#pragma once

#include <cstddef>
#include <memory>  // unique_ptr
#include <optional>
#include <string>
#include <string_view>

#include "cli/encoded_io.hpp"
#include "text/stream.hpp"

namespace mosuo::cli {

// Every byte of an input, read into a buffer of its own or mapped.
class whole_input {
 public:
  std::string_view view() const { return view_; }

 private:
  struct unmap {
    std::size_t size;
    void operator()(const char* bytes) const;
  };

  std::string_view view_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<const char, unmap> mapping_{nullptr, unmap{0}};

  friend std::optional<whole_input> read_whole(int fd);
  friend std::optional<whole_input> map_whole(int fd, std::string_view cut_short, int status);
};

// Every byte that can be read from `fd` up to its end; nullopt on a read
// error (errno says why).
std::optional<whole_input> read_whole(int fd);

// The same, but a regular file is mapped rather than copied, which is faster
// by far. A file that is cut short while it is mapped cannot be read past its
// new end: there the program prints `cut_short` on standard error and ends
// with `status`. One input is mapped at a time.
std::optional<whole_input> map_whole(int fd, std::string_view cut_short, int status);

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
stream_end stream_command(const stream_form& form, const input_start& start, int in, int out,
                          std::size_t block_size, encoded_io* encoded = nullptr);

}  // namespace mosuo::cli
