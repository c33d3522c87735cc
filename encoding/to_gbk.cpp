#include "encoding/to_gbk.hpp"

#include <algorithm>  // min

#include "encoding/unmappable.hpp"  // a character GBK lacks becomes "?"
#include "text/bytes.hpp"          // text_size

namespace mosuo {

to_gbk::to_gbk(encoding from, on_malformed malformed)
    : from_(from),
      malformed_(malformed),
      form_(from == encoding::utf_16 ? unicode_form::utf_16le : unicode_form::utf_8) {}

void to_gbk::convert(std::string_view piece, bool last, std::string& out) {
  if (done_) return;
  if (!conversion_) {
    // The first bytes wait until they show whether a byte-order mark opens
    // the text.
    const std::size_t mark_size = from_ == encoding::utf_16 ? 2 : 3;
    const std::size_t taken = std::min(piece.size(), mark_size - head_.size());
    head_.append(piece.substr(0, taken));
    piece.remove_prefix(taken);
    if (head_.size() < mark_size && !last) return;
    const std::string head = std::move(head_);
    std::string_view rest = head;
    begin(rest);
    feed(rest, last && piece.empty(), out);
  }
  feed(piece, last, out);
}

void to_gbk::begin(std::string_view& head) {
  // A mark of the other encoding is no mark here: its bytes are characters.
  if (marked_encoding(head) == from_) {
    if (head.front() == '\xFE') form_ = unicode_form::utf_16be;  // FE FF, not FF FE
    head.remove_prefix(from_ == encoding::utf_8 ? 3 : 2);
  }
  static constexpr const char* names[] = {"UTF-8", "UTF-16LE", "UTF-16BE"};
  conversion_.emplace(names[static_cast<int>(form_)], icu::gbk_name);
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setFromUCallBack(conversion_->to(), icu::unmappable_to_gbk, &unmappable_, nullptr, nullptr,
                        &error);
  if (malformed_ == on_malformed::stop)
    ucnv_setToUCallBack(conversion_->from(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
  icu::check(error);
}

// The bytes up to U+0000, which ends the text: a zero byte in UTF-8, a zero
// unit in UTF-16, whose units are counted from the text's first byte.
void to_gbk::feed(std::string_view bytes, bool last, std::string& out) {
  if (done_) return;
  if (form_ == unicode_form::utf_8) {
    const std::size_t size = text_size(bytes);
    run(bytes.substr(0, size), last || size < bytes.size(), out);
    return;
  }
  if (odd_byte_ && !bytes.empty()) {
    const char unit[2] = {*odd_byte_, bytes.front()};
    odd_byte_.reset();
    bytes.remove_prefix(1);
    if (unit[0] == 0 && unit[1] == 0) return run({}, true, out);
    run({unit, 2}, last && bytes.empty(), out);
  } else if (odd_byte_ && last) {
    const char alone = *odd_byte_;  // a unit cut short by the end: one "?"
    odd_byte_.reset();
    return run({&alone, 1}, true, out);
  }
  const std::size_t units = bytes.size() / 2 * 2;
  const std::size_t size = utf_16_text_size(bytes.substr(0, units));
  if (size < units) return run(bytes.substr(0, size), true, out);
  if (units < bytes.size() && !last) {
    odd_byte_ = bytes.back();
    bytes.remove_suffix(1);
  }
  run(bytes, last, out);
}

void to_gbk::run(std::string_view bytes, bool last, std::string& out) {
  if (done_) return;
  // GBK never takes more bytes than the character had: one or two for each
  // character of two to four bytes in UTF-8 or of two or four in UTF-16,
  // and one "?" for a malformed sequence.
  if (!conversion_->run(bytes, last, out, 1)) stopped_ = last = true;
  done_ = last;
}

}  // namespace mosuo
