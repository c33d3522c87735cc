// A UTF-8 or UTF-16 text converted to GBK as it arrives, in pieces cut
// anywhere: a character cut at a piece's end waits for its other bytes. Line
// breaks stay as they are; U+0000 ends the text, as a zero byte ends a GBK
// one; a character GBK cannot hold becomes "?".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/encoding.hpp"
#include "encoding/icu_conversion.hpp"
#include "encoding/unmappable.hpp"

namespace mosuo {

class to_gbk {
 public:
  // What a malformed sequence does: becomes one "?", or ends the conversion
  // (to tell whether a text is UTF-8 at all).
  enum class on_malformed { replace, stop };

  // `from` is utf_8 or utf_16. A byte-order mark opening the text is dropped;
  // for UTF-16 it gives the byte order, little-endian without one.
  explicit to_gbk(encoding from, on_malformed malformed = on_malformed::replace);
  to_gbk(const to_gbk&) = delete;  // ICU's callbacks count into this object
  to_gbk& operator=(const to_gbk&) = delete;

  // Appends the GBK bytes of the next piece to `out`; `last` when no input
  // follows it. After the text's end, pieces are ignored.
  void convert(std::string_view piece, bool last, std::string& out);

  // The text has ended: at the input's end, at U+0000 or at a malformed
  // sequence that stopped it.
  bool done() const { return done_; }
  bool stopped() const { return stopped_; }
  // Characters that became "?": those GBK cannot hold, and each malformed
  // sequence when they are replaced.
  std::int64_t replaced() const { return unmappable_.replaced; }
  // The form the text was found in, once its first bytes have arrived.
  unicode_form form() const { return form_; }

 private:
  void begin(std::string_view& head);
  void feed(std::string_view bytes, bool last, std::string& out);
  void run(std::string_view bytes, bool last, std::string& out);

  encoding from_;
  on_malformed malformed_;
  unicode_form form_;
  std::optional<icu::pivot_conversion> conversion_;  // once the mark is seen
  std::string head_;                                 // the first bytes, until then
  std::optional<char> odd_byte_;  // UTF-16: the first byte of a unit cut at a piece's end
  icu::unmappable_context unmappable_;  // counts what became "?"
  bool done_ = false;
  bool stopped_ = false;
};

}  // namespace mosuo
