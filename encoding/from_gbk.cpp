#include "encoding/from_gbk.hpp"

#include <unicode/ucnv_cb.h>  // writing from a conversion callback

namespace mosuo {
namespace {

// ICU writes the byte-order mark of these before their first character.
constexpr const char* names[] = {"UTF-8", "UTF-16LE,version=1", "UTF-16BE,version=1"};
// Output bytes for a GBK byte at most: a pair is one UTF-16 unit or three
// UTF-8 bytes, and a single byte may be a character of three UTF-8 bytes
// (0x80 is the euro sign).
constexpr std::size_t growth[] = {3, 2, 2};

void replacement_character(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to convert
  *error = U_ZERO_ERROR;
  ++*static_cast<std::int64_t*>(const_cast<void*>(context));
  static constexpr UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

}  // namespace

from_gbk::from_gbk(unicode_form to)
    : conversion_(icu::gbk_name, names[static_cast<int>(to)]),
      growth_(growth[static_cast<int>(to)]) {
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setToUCallBack(conversion_.from(), replacement_character, &replaced_, nullptr, nullptr,
                      &error);
  icu::check(error);
}

void from_gbk::convert(std::string_view piece, bool last, std::string& out) {
  conversion_.run(piece, last, out, growth_);
}

}  // namespace mosuo
