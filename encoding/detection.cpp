#include <algorithm>  // none_of

#include "encoding/encoding.hpp"
#include "encoding/to_gbk.hpp"
#include "text/bytes.hpp"  // text_size

namespace mosuo {

std::optional<encoding> marked_encoding(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return encoding::utf_8;
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return encoding::utf_16;
  return std::nullopt;
}

encoding detected_encoding(std::string_view start, bool whole) {
  if (const std::optional<encoding> marked = marked_encoding(start)) return *marked;
  const std::size_t size = text_size(start);
  whole = whole || size < start.size();
  start = start.substr(0, size);
  // ASCII reads the same either way
  if (std::ranges::none_of(start, [](char c) { return (c & 0x80) != 0; })) return encoding::gbk;
  to_gbk check(encoding::utf_8, to_gbk::on_malformed::stop);
  std::string converted;
  check.convert(start, whole, converted);
  return check.stopped() ? encoding::gbk : encoding::utf_8;
}

std::size_t utf_16_text_size(std::string_view bytes) {
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    if (bytes[at] == 0 && bytes[at + 1] == 0) return at;
  }
  return bytes.size();
}

}  // namespace mosuo
