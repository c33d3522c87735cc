// Reading a chosen file whole as the text it loads. As GBK, the default, the
// file's bytes are the text, up to the first zero byte, with no line-ending,
// code-page or byte-order-mark conversion. As UTF-8 or UTF-16 they convert to
// GBK. A file that cannot be read is reported, never loaded as empty.
#pragma once

#include <cstdint>
#include <string>

#include "encoding/encoding.hpp"
#include "text/text.hpp"
#include "text/work_watch.hpp"

namespace mosuo {

// Why a file did not load.
enum class load_failure {
  none,
  folder,
  not_regular,  // a FIFO, a device or a socket, refused before any read
  system,       // opening or reading it failed: `error` holds the errno
};

struct loaded_file {
  load_failure failure = load_failure::none;
  int error = 0;  // with load_failure::system
  text value;     // when it loaded
  // Characters GBK cannot hold, and malformed sequences, that became "?".
  std::int64_t replaced = 0;
  // Read as GBK: what the file's start looks like (detected_encoding).
  encoding looks_like = encoding::gbk;

  bool ok() const { return failure == load_failure::none; }
};

// Never blocks: a FIFO, a device or a socket is refused before any read.
// A watch is told how far reading and converting have come, and may stop
// them (work_stopped).
loaded_file load_file(const std::string& path, encoding chosen = encoding::gbk,
                      work_watch* watch = nullptr);

}  // namespace mosuo
