// Every byte of an input at once, for commands that need the whole text:
// read into a buffer of its own, or, for a regular file, mapped.
#pragma once

#include <cstddef>
#include <memory>  // unique_ptr
#include <optional>
#include <string_view>

namespace mosuo {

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

// What a program that maps its inputs calls once, at its start: a file cut
// short while it is mapped raises SIGBUS where it is read past its new end,
// and from then on that ends the program with the line and status map_whole
// was given, not with a crash. A fault anywhere else stays the fault it is.
// The handler is the process's, so the program's main decides.
void install_mapped_input_guard();

// The same, but a regular file is mapped rather than copied, which is faster
// by far, where the program has installed the guard; without it the file is
// read. A file that is cut short while it is mapped cannot be read past its
// new end: there the program prints `cut_short` on standard error and ends
// with `status`. One input is mapped at a time.
std::optional<whole_input> map_whole(int fd, std::string_view cut_short, int status);

}  // namespace mosuo
