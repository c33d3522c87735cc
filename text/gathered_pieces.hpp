// Pieces of text handed on to a sink in order, the short ones gathered first
// into one reused buffer: a sink that costs something for each call (a write
// into a file, an append to a result) is called once for many small pieces,
// while a long piece flushes the buffer and goes on as it is, uncopied.
#pragma once

#include <algorithm>  // min
#include <cstring>    // memcpy
#include <memory>     // unique_ptr, make_unique_for_overwrite
#include <utility>    // move

#include "text/commands.hpp"  // piece_sink
#include "text/text.hpp"

namespace mosuo {

class gathered_pieces {
 public:
  static constexpr std::size_t buffer_bytes = 64 * 1024;

  // Pieces of `passed_from` bytes or more go on uncopied, and any piece the
  // buffer cannot hold. The buffer is taken here, on the thread that makes
  // this.
  gathered_pieces(piece_sink sink, std::size_t passed_from)
      : sink_(std::move(sink)),
        passed_from_(std::min(passed_from, buffer_bytes)),
        buffer_(std::make_unique_for_overwrite<char[]>(buffer_bytes)) {}

  // Hands on `piece` after the pieces before it, now or with those after it.
  void add(text_view piece) {
    if (piece.size() >= passed_from_) {
      flush();
      sink_(piece);
      return;
    }
    if (buffered_ + piece.size() > buffer_bytes) flush();
    std::memcpy(buffer_.get() + buffered_, piece.data(), piece.size());
    buffered_ += piece.size();
  }

  // Hands on what the buffer holds: due once the last piece is added.
  void flush() {
    if (buffered_ == 0) return;
    sink_(text_view(buffer_.get(), buffered_));
    buffered_ = 0;
  }

 private:
  piece_sink sink_;
  std::size_t passed_from_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
};

}  // namespace mosuo
