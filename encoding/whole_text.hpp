// An input that is there whole (a file loaded into a field, an input mosuo-cli
// maps), read in the encoding chosen for it and converted to GBK in one
// pass. The automatic choice is judged on all of it, by the rule of
// detected_encoding, while it converts: the mark of a byte-order mark, else
// UTF-8 when the bytes up to the first zero byte are well-formed UTF-8
// holding a character of several bytes, else GBK. An input that streams is
// judged by its first block instead (resolved_encoding).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/encoding.hpp"
#include "text/work_watch.hpp"

namespace mosuo {

struct whole_text {
  encoding read_as = encoding::gbk;  // never automatic
  // The GBK text where it was converted; nothing where the bytes are the
  // text as they are (read as GBK).
  std::optional<std::string> converted;
  // Characters GBK cannot hold, and malformed sequences, that became "?".
  std::int64_t replaced = 0;
};

// A watch is told how far the conversion has come, and may stop it.
whole_text read_whole_text(encoding chosen, std::string_view bytes, work_watch* watch = nullptr);

}  // namespace mosuo
