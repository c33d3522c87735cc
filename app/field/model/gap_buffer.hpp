// The bytes of a field's text value with a gap at the place of the last edit.
// An edit moves the gap there and fills or widens it, so typing costs the
// distance moved, not the length of the text; every byte stays one index
// away, which is what painting and character stepping read most; a new value
// is moved in whole and a copy of the value is two pieces copied out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mosuo::field {

class gap_buffer {
 public:
  std::int64_t size() const { return static_cast<std::int64_t>(data_.size()) - gap_length(); }
  bool empty() const { return size() == 0; }

  unsigned char operator[](std::int64_t at) const {
    return static_cast<unsigned char>(
        data_[static_cast<std::size_t>(at < gap_start_ ? at : at + gap_length())]);
  }

  // The new value is moved in as it is, never copied: with the gap open at
  // its end in the room the string already has beyond its bytes
  // (`room_for`), or with no gap when it has not that room (or far more).
  void assign(std::string&& value);
  // Opens a gap of the usual size where there is none, copying the text
  // once: done when the field is idle after a write, so that neither the
  // write nor the first key pays for it (an edit before then opens it too).
  void open_gap();
  // The room beyond a value of `size` bytes that lets it move in uncopied.
  static std::int64_t room_for(std::int64_t size);
  // Moves the value out, leaving the buffer empty.
  std::string take();

  std::string copy(std::int64_t from, std::int64_t to) const;
  std::string value() const { return copy(0, size()); }

  // The bytes from `at` up to the gap or the end: at least one byte when
  // `at` is inside the text.
  std::string_view piece_at(std::int64_t at) const;

  // Replaces `removed` bytes at `at` by `inserted`.
  void replace(std::int64_t at, std::int64_t removed, std::string_view inserted);

  // The bytes held beyond the value's own, for the memory account.
  std::int64_t gap_length() const { return gap_end_ - gap_start_; }

 private:
  void move_gap(std::int64_t to);
  void regap(std::int64_t at_least);

  std::string data_;  // the bytes before the gap, the gap, the bytes after it
  std::int64_t gap_start_ = 0;
  std::int64_t gap_end_ = 0;
};

}  // namespace mosuo::field
