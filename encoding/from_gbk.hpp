// GBK bytes converted back to UTF-8 or UTF-16 as they come, in pieces cut
// anywhere: a lead byte at a piece's end waits for its second byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "encoding/encoding.hpp"
#include "encoding/icu_conversion.hpp"

namespace mosuo {

class from_gbk {
 public:
  // UTF-16 opens with its byte-order mark, written with the first character.
  explicit from_gbk(unicode_form to);
  from_gbk(const from_gbk&) = delete;  // ICU's callbacks count into this object
  from_gbk& operator=(const from_gbk&) = delete;

  // Appends the conversion of the next piece to `out`; `last` when no input
  // follows it.
  void convert(std::string_view piece, bool last, std::string& out);

  // Bytes that are no GBK character (a lead byte without its second, a pair
  // GBK does not assign), each written as U+FFFD.
  std::int64_t replaced() const { return replaced_; }

 private:
  icu::pivot_conversion conversion_;
  std::size_t growth_;
  std::int64_t replaced_ = 0;
};

}  // namespace mosuo
