/*
 * Guesses an input's encoding from its first bytes. A byte-order mark decides first. Otherwise
 * ICU's UTF-8 converter, set to stop at the first malformed sequence, checks the bytes before the
 * first zero byte. The result is UTF-8 only if they are well formed and hold a character of
 * several bytes; anything else is GBK.
 */
#include <unicode/ucnv.h>

#include <algorithm>  // any_of

#include "encoding/encoding.hpp"
#include "encoding/icu_conversion.hpp"
#include "text/bytes.hpp"  // text_size

namespace mosuo {
namespace {

// Whether `bytes` are well-formed UTF-8 holding a character of several
// bytes; unless `whole`, a sequence cut by their end is neither.
bool holds_utf_8(std::string_view bytes, bool whole) {
  const icu::converter_ptr utf_8 = icu::open_converter("UTF-8");
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setToUCallBack(utf_8.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  icu::check(error);
  const char* source = bytes.empty() ? "" : bytes.data();  // ICU takes no null pointer
  const char* const end = source + bytes.size();
  bool several_bytes = false;
  do {
    UChar units[1024];
    UChar* target = units;
    // Unless `whole`, a sequence cut at the end stays inside the converter instead of failing.
    ucnv_toUnicode(utf_8.get(), &target, units + std::size(units), &source, end, nullptr, whole,
                   &error);
    // A unit of 0x80 or more can only come from a UTF-8 sequence of several bytes.
    several_bytes = several_bytes || std::any_of(units, target, [](UChar u) { return u >= 0x80; });
    // A full `units` buffer only means more output is coming, so the loop takes the rest.
    if (error == U_BUFFER_OVERFLOW_ERROR) error = U_ZERO_ERROR;
  } while (U_SUCCESS(error) && source != end);
  return U_SUCCESS(error) && several_bytes;
}

}  // namespace

std::optional<encoding> marked_encoding(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return encoding::utf_8;
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return encoding::utf_16;
  return std::nullopt;
}

encoding detected_encoding(std::string_view start, bool whole) {
  if (const std::optional<encoding> marked = marked_encoding(start)) return *marked;
  const std::size_t size = text_size(start);
  // A zero byte ends the text, so bytes cut off there count as whole: for "ab\0c", the size is 2,
  // less than 4.
  return holds_utf_8(start.substr(0, size), whole || size < start.size()) ? encoding::utf_8
                                                                          : encoding::gbk;
}

std::size_t utf_16_text_size(std::string_view bytes) {
  // Only zero pairs that start at an even offset count: for "A\0\0B", neither pair is zero, so the
  // size is 4.
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    if (bytes[at] == 0 && bytes[at + 1] == 0) return at;
  }
  return bytes.size();
}

}  // namespace mosuo
