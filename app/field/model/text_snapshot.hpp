// A field's text as it is at one moment, for another thread: a copy of the
// piece buffer that shares its stores, so that taking it costs no copy of a
// gigabyte, and joined into one run of bytes on the thread that reads it. A
// text written whole and not edited since is read where it lies; one that
// edits have cut into pieces is copied together there.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "model/piece_buffer.hpp"
#include "text/text.hpp"

namespace mosuo::field {

class text_snapshot {
 public:
  text_snapshot() = default;
  explicit text_snapshot(piece_buffer bytes) : snapshot_(std::move(bytes)) {}

  std::size_t size() const { return static_cast<std::size_t>(snapshot_.size()); }

  // The bytes as one run, valid while this lives; the first call on an
  // edited text copies them.
  text_view bytes() {
    if (const std::optional<std::string_view> whole = snapshot_.whole()) return *whole;
    if (joined_.empty()) joined_ = snapshot_.value();  // more than one piece: never empty
    return joined_;
  }

 private:
  piece_buffer snapshot_;
  text joined_;
};

}  // namespace mosuo::field
