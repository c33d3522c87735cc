// Output that arrives in pieces of memory the program holds already, such as
// the mapped input that repeated-lines hands back piece by piece: large pieces
// are written from where they lie, small ones gathered in one reused buffer
// (text/gathered_pieces.hpp), so the result takes no memory of its own and
// few calls into the system.
#pragma once

#include <string_view>

#include "text/gathered_pieces.hpp"

namespace mosuo::cli {

class piece_writer {
 public:
  explicit piece_writer(int fd);
  piece_writer(const piece_writer&) = delete;  // its sink writes through `this`
  piece_writer& operator=(const piece_writer&) = delete;

  // Writes the piece, now or with the pieces after it. Once a write has
  // failed the rest is dropped.
  void add(std::string_view piece) { gathered_.add(piece); }
  // Writes what waits; false if any write failed (errno says why).
  bool finish();

 private:
  int fd_;
  bool failed_ = false;
  gathered_pieces gathered_;
};

}  // namespace mosuo::cli
