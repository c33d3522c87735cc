// Reading a chosen file whole, byte for byte, as the text it loads: the bytes
// up to the first zero byte, with no line-ending, code-page or byte-order-mark
// conversion. A file that cannot be read is reported, never loaded as empty.
#pragma once

#include <string>

#include "text/text.hpp"

namespace mosuo {

struct loaded_file {
  bool ok = false;
  text value;          // when ok
  std::string reason;  // when not: why, in Chinese (UTF-8)
};

// Never blocks: a FIFO, a device or a socket is refused before any read.
loaded_file load_file(const std::string& path);

// Why opening or reading failed with this errno, in Chinese; an error without
// a reason of its own is named by its number.
std::string load_failure_reason(int error);

}  // namespace mosuo
