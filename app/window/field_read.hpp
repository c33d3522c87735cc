// What a command reads of a field: taken on the user-interface thread as a
// snapshot that shares the field's stores, so that reading a gigabyte there
// costs no copy, and joined into one run of bytes on the thread that
// computes. A text written whole and not edited since is read where it lies;
// one that edits have cut into pieces is copied together there.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "model/piece_buffer.hpp"
#include "text/text.hpp"

namespace mosuo {

class field_read {
 public:
  field_read() = default;
  explicit field_read(field::piece_buffer snapshot) : snapshot_(std::move(snapshot)) {}

  std::size_t size() const { return static_cast<std::size_t>(snapshot_.size()); }

  // The bytes as one run, valid while this lives; the first call on an
  // edited text copies them.
  text_view bytes() {
    if (const std::optional<std::string_view> whole = snapshot_.whole()) return *whole;
    if (joined_.empty()) joined_ = snapshot_.value();  // more than one piece: never empty
    return joined_;
  }

 private:
  field::piece_buffer snapshot_;
  text joined_;
};

}  // namespace mosuo
