// A new text written a step at a time into room made just before each step.
// A string's room is made by writing zeros into it: made at once for a text
// of 100 MB, the zeros cost a pass over memory as long as the copy itself.
// Made a step at a time, the zeros are still in the cache when the step's
// bytes are written over them, and the text's memory is written once.
#pragma once

#include <cstddef>
#include <utility>  // move

#include "text/text.hpp"

namespace mosuo {

class text_writer {
 public:
  // About what a step writes: within the first-level data cache, where the
  // zeros are written over at once (larger steps measured no faster).
  static constexpr std::size_t step_bytes = 16 * 1024;

  // `capacity` is taken at once, so the text is never copied as it grows.
  explicit text_writer(std::size_t capacity) { text_.reserve(capacity); }

  // The start of room for `n` bytes past what is written so far.
  char* room(std::size_t n) {
    if (text_.size() < end_ + n) text_.resize(end_ + n);
    return text_.data() + end_;
  }
  // What is written so far ends at `end`, within the room last made.
  void written_to(const char* end) { end_ = static_cast<std::size_t>(end - text_.data()); }
  char* data() { return text_.data(); }

  text finish() && {
    text_.resize(end_);
    return std::move(text_);
  }

 private:
  text text_;
  std::size_t end_ = 0;
};

}  // namespace mosuo
