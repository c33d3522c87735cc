#include "encoding/code_page.hpp"

#include <unicode/ucnv.h>

#include <algorithm>  // min

#include "encoding/icu_conversion.hpp"
#include "encoding/unmappable.hpp"

namespace mosuo {
namespace {

// Fed to the converter in pieces so that its 32-bit counters never overflow.
constexpr std::size_t chunk_length = std::size_t{1} << 24;

// One character of bytes as the code page reads it, or 0 when it is not
// exactly one UTF-16 unit from all the bytes.
char16_t read_character(UConverter* converter, const char* bytes, int length) {
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_reset(converter);
  UChar units[4];
  const int32_t count = ucnv_toUChars(converter, units, 4, bytes, length, &error);
  return U_SUCCESS(error) && count == 1 ? units[0] : 0;
}

bool is_variation_selector(UChar32 c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

bool code_page_available() {
  UErrorCode error = U_ZERO_ERROR;
  const icu::converter_ptr converter(ucnv_open(icu::gbk_name, &error));
  return U_SUCCESS(error);
}

code_page_units read_code_page_units() {
  const icu::converter_ptr converter = icu::open_converter(icu::gbk_name);
  code_page_units units;
  for (unsigned byte = 1; byte < 256; ++byte) {
    const char one = static_cast<char>(byte);
    units.single[byte] = read_character(converter.get(), &one, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      units.pair[lead << 8 | trail] = read_character(converter.get(), pair, 2);
    }
  }
  return units;
}

// With the callback and room for the longest result, a conversion can only
// fail for want of memory; a text is never shortened quietly.
gbk_text gbk_from_utf16(std::u16string_view text, const stand_ins& odd) {
  icu::unmappable_context context{.replaced = 0, .odd = &odd};
  UErrorCode error = U_ZERO_ERROR;
  const icu::converter_ptr converter = icu::open_converter(icu::gbk_name);
  ucnv_setFromUCallBack(converter.get(), icu::unmappable_to_gbk, &context, nullptr, nullptr,
                        &error);
  icu::check(error);
  // Each unit gives at most two bytes: a double-byte character or CR LF.
  std::string bytes(text.size() * 2, '\0');
  char* const begin = bytes.data();
  char* target = begin;
  const auto* source = reinterpret_cast<const UChar*>(text.data());
  const UChar* const end = source + text.size();
  while (true) {
    const UChar* const piece_end = source + std::min<std::size_t>(end - source, chunk_length);
    const bool last = piece_end == end;
    error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, begin + bytes.size(), &source, piece_end, nullptr,
                     last, &error);
    icu::check(error);
    if (last) break;
  }
  bytes.resize(static_cast<std::size_t>(target - begin));
  return {std::move(bytes), context.replaced};
}

}  // namespace mosuo

namespace mosuo::icu {

void unmappable_to_gbk(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                       UChar32 code_point, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to convert
  *error = U_ZERO_ERROR;
  if (is_variation_selector(code_point)) return;
  auto& told = *static_cast<unmappable_context*>(const_cast<void*>(context));
  if (told.odd != nullptr) {
    for (const stand_in& character : told.odd->characters) {
      if (static_cast<char32_t>(code_point) != character.code_point) continue;
      ucnv_cbFromUWriteBytes(args, character.bytes.data(),
                             static_cast<int32_t>(character.bytes.size()), 0, error);
      return;
    }
    const char32_t base = told.odd->bytes_after;
    if (base != 0 && static_cast<char32_t>(code_point) > base &&
        static_cast<char32_t>(code_point) <= base + 0xFF) {
      const char byte = static_cast<char>(code_point - base);
      ucnv_cbFromUWriteBytes(args, &byte, 1, 0, error);
      return;
    }
  }
  ++told.replaced;
  ucnv_cbFromUWriteBytes(args, "?", 1, 0, error);
}

}  // namespace mosuo::icu
