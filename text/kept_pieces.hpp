// The bytes of a text that the removal of repeated lines keeps, handed to a
// sink in order. Where short lines go one in two, the runs kept between them
// are a line or a line break long: each handed over alone would cost a call
// of the sink and a copy of a few bytes, more than the line's own decision.
// So short runs are gathered into a buffer and handed over as one piece;
// a long run flushes the buffer and goes as it is, uncopied.
#pragma once

#include <cstring>  // memcpy
#include <string>

#include "text/commands.hpp"  // piece_sink
#include "text/text.hpp"

namespace mosuo {

class kept_pieces {
 public:
  // The buffer is taken here, on the thread that asked for the work.
  kept_pieces(text_view source, const piece_sink& sink) : source_(source), sink_(sink) {
    buffer_.resize(buffer_bytes);
  }
  kept_pieces(const kept_pieces&) = delete;
  kept_pieces& operator=(const kept_pieces&) = delete;

  // Keeps the source's bytes from `from` to `to`, after those kept before.
  void keep(std::size_t from, std::size_t to) {
    const std::size_t n = to - from;
    if (n >= copied_below) {
      flush();
      sink_(source_.substr(from, n));
      return;
    }
    if (buffered_ + n > buffer_bytes) flush();
    std::memcpy(buffer_.data() + buffered_, source_.data() + from, n);
    buffered_ += n;
  }

  // Hands over what the buffer holds; due before the sink is used otherwise
  // and once the last bytes are kept.
  void flush() {
    if (buffered_ == 0) return;
    sink_(text_view(buffer_.data(), buffered_));
    buffered_ = 0;
  }

 private:
  // A buffer within the second-level cache; runs shorter than a few lines
  // are copied into it.
  static constexpr std::size_t buffer_bytes = 64 * 1024, copied_below = 512;

  text_view source_;
  const piece_sink& sink_;
  std::string buffer_;
  std::size_t buffered_ = 0;
};

}  // namespace mosuo
