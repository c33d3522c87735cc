// A new text written in place, its bytes not set first: a command on a text
// of 100 MB would otherwise pay for a pass of zeros that costs as much as
// copying the text. Uses C++23's resize_and_overwrite, so only the core's own
// sources, which are built as C++23, include it.
#pragma once

#include "text/text.hpp"

namespace mosuo {

// `write` gets the start of room for `room` bytes, writes the text from there
// and returns its end.
template <typename Write>
text written_text(std::size_t room, Write&& write) {
  text t;
  t.resize_and_overwrite(room, [&](char* start, std::size_t) {
    return static_cast<std::size_t>(write(start) - start);
  });
  return t;
}

}  // namespace mosuo
