#include "encoding/whole_text.hpp"

#include <algorithm>  // any_of

#include "encoding/to_gbk.hpp"
#include "text/bytes.hpp"  // text_size

namespace mosuo {
namespace {

// Converted a piece at a time, a few milliseconds each.
constexpr std::size_t converted_piece = std::size_t{4} << 20;

// The GBK bytes of `bytes` in `from`; nothing where a malformed sequence
// stopped a strict conversion. Never more bytes than the input's (to_gbk).
std::optional<std::string> converted(std::string_view bytes, encoding from,
                                     to_gbk::on_malformed malformed, std::int64_t& replaced,
                                     work_watch* watch) {
  work_watch::part progress(watch, 1.0, bytes.size());
  to_gbk conversion(from, malformed);
  std::string gbk;
  gbk.reserve(bytes.size());
  do {
    const std::string_view piece = bytes.substr(0, converted_piece);
    bytes.remove_prefix(piece.size());
    conversion.convert(piece, bytes.empty(), gbk);
    progress.passed(piece.size());
  } while (!bytes.empty() && !conversion.done());
  if (conversion.stopped()) return std::nullopt;
  replaced = conversion.replaced();
  return gbk;
}

bool has_byte_from_0x80(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// Unmarked and automatic, a text of ASCII alone is GBK; any other is
// converted as UTF-8 strictly: it is UTF-8 where that goes through, GBK
// where a malformed sequence stops it (mostly at once, for GBK).
whole_text read_whole_text(encoding chosen, std::string_view bytes, work_watch* watch) {
  whole_text read;
  const std::optional<encoding> marked = marked_encoding(bytes);
  if (chosen == encoding::gbk || (chosen == encoding::automatic && !marked)) {
    if (chosen == encoding::automatic && has_byte_from_0x80(bytes.substr(0, text_size(bytes)))) {
      read.converted =
          converted(bytes, encoding::utf_8, to_gbk::on_malformed::stop, read.replaced, watch);
      if (read.converted) read.read_as = encoding::utf_8;
    }
    return read;
  }
  read.read_as = chosen == encoding::automatic ? *marked : chosen;
  read.converted = converted(bytes, read.read_as, to_gbk::on_malformed::replace, read.replaced, watch);
  return read;
}

}  // namespace mosuo
