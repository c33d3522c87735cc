// Reading a chosen file whole as the text it loads. As GBK, the default, the
// file's bytes are the text, up to the first zero byte, with no line-ending,
// code-page or byte-order-mark conversion. As UTF-8 or UTF-16 they convert to
// GBK. A file that cannot be read is reported, never loaded as empty.
#pragma once

#include <cstdint>
#include <string>

#include "encoding/encoding.hpp"
#include "text/text.hpp"

namespace mosuo {

struct loaded_file {
  bool ok = false;
  text value;          // when ok
  std::string reason;  // when not: why, in Chinese (UTF-8)
  // Characters GBK cannot hold, and malformed sequences, that became "?".
  std::int64_t replaced = 0;
  // Read as GBK: what the file's start looks like (detected_encoding).
  encoding looks_like = encoding::gbk;
};

// Never blocks: a FIFO, a device or a socket is refused before any read.
loaded_file load_file(const std::string& path, encoding chosen = encoding::gbk);

// Why opening or reading failed with this errno, in Chinese; an error without
// a reason of its own is named by its number.
std::string load_failure_reason(int error);

}  // namespace mosuo
