// Output that arrives in pieces of memory the program holds already, such as
// the mapped input that repeated-lines hands back piece by piece: large pieces
// are written from where they lie, small ones gathered in one reused buffer,
// so the result takes no memory of its own and few calls into the system.
#pragma once

#include <cstddef>
#include <memory>  // unique_ptr
#include <string_view>

namespace mosuo::cli {

class piece_writer {
 public:
  explicit piece_writer(int fd);

  // Writes the piece, now or with the pieces after it. Once a write has
  // failed the rest is dropped.
  void add(std::string_view piece);
  // Writes what waits; false if any write failed (errno says why).
  bool finish();

 private:
  bool flush();

  int fd_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t held_ = 0;
};

}  // namespace mosuo::cli
