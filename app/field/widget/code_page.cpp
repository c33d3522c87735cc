#include "widget/code_page.hpp"

#include <unicode/ucnv.h>     // the code page converter
#include <unicode/ucnv_cb.h>  // writing from conversion callbacks

#include <QChar>
#include <algorithm>
#include <memory>

#include "encoding/icu_conversion.hpp"  // the code page's converter

namespace mosuo::field {
namespace {

// Fed to the converter in pieces so that its 32-bit counters never overflow.
constexpr qsizetype chunk_length = qsizetype{1} << 24;
// The stand-ins the field keeps for bytes that are no character of their own.
constexpr char16_t lone_line_feed_char = u'\u2028';
constexpr char16_t lone_carriage_return_char = u'\u240D';  // "␍"
constexpr char16_t line_break_char = u'\u2029';
constexpr char16_t placeholder_base = u'\xDC00';

using icu::check;
using icu::converter_ptr;

// With the callback below and room for the longest result, a conversion can
// only fail for want of memory, which is fatal; a text is never shortened
// quietly. The program checks at start that ICU's data has the code page.
converter_ptr open_code_page() { return icu::open_converter(icu::gbk_name); }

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

bool is_ideographic(char16_t unit) {
  return (unit >= 0x2E80 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7AF) ||
         (unit >= 0xF900 && unit <= 0xFAFF) || (unit >= 0xFF00 && unit <= 0xFFEF);
}

// The break kind of a character, close to the Unicode line-breaking classes
// for what the code page holds.
break_kind kind_of(char16_t unit) {
  if (unit == u'\n') return break_kind::line_feed;
  if (unit == u' ' || unit == u'\t' || unit == u'\u3000') return break_kind::space;
  const QChar c(unit);
  switch (c.category()) {
    case QChar::Punctuation_Open:
    case QChar::Punctuation_InitialQuote:
      return break_kind::opening;
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
      return break_kind::closing;
    default:
      break;
  }
  static constexpr std::u16string_view closing_signs =
      u",.:;!?\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F";
  if (closing_signs.find(unit) != std::u16string_view::npos) return break_kind::closing;
  return is_ideographic(unit) ? break_kind::ideographic : break_kind::ordinary;
}

code_page_map build_map() {
  const converter_ptr converter = open_code_page();
  code_page_map map;
  for (unsigned byte = 1; byte < 256; ++byte) {
    const char one = static_cast<char>(byte);
    map.single_unit[byte] = read_character(converter.get(), &one, 1);
    map.single_kind[byte] = kind_of(map.single_unit[byte]);
  }
  // Only GBK's lead bytes start pairs; the model relies on that.
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t unit = read_character(converter.get(), pair, 2);
      const unsigned index = code_page_map::pair_index(static_cast<unsigned char>(lead),
                                                       static_cast<unsigned char>(trail));
      map.pair_unit[index] = unit;
      map.pair_kind[index] = kind_of(unit);
    }
  }
  map.gbk_pairs = has_gbk_pairs(map);
  return map;
}

struct typed_context {
  qsizetype unmappable = 0;
};

// What the code page cannot hold: the stand-ins for line breaks, the
// placeholders, and characters from outside the code page.
void unmappable_to_bytes(const void* context, UConverterFromUnicodeArgs* args, const UChar*,
                         int32_t, UChar32 code_point, UConverterCallbackReason reason,
                         UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to convert
  *error = U_ZERO_ERROR;
  char byte = '?';
  if (code_point == line_break_char) {
    ucnv_cbFromUWriteBytes(args, "\r\n", 2, 0, error);
    return;
  }
  if (code_point == lone_line_feed_char) {
    byte = '\n';
  } else if (code_point == lone_carriage_return_char) {
    byte = '\r';
  } else if (code_point > placeholder_base && code_point <= placeholder_base + 0xFF) {
    byte = static_cast<char>(code_point - placeholder_base);
  } else {
    ++static_cast<typed_context*>(const_cast<void*>(context))->unmappable;
  }
  ucnv_cbFromUWriteBytes(args, &byte, 1, 0, error);
}

// A variation selector chooses how the character before it is drawn, which
// the code page cannot record: it goes, and that character stays or becomes
// one "?" (an emoji with its selector is one). Its length in UTF-16 units at
// `at`, or 0.
qsizetype variation_selector_length(QStringView text, qsizetype at) {
  const char16_t unit = text[at].unicode();
  if (unit >= 0xFE00 && unit <= 0xFE0F) return 1;
  // U+E0100 to U+E01EF
  const bool supplementary = unit == 0xDB40 && at + 1 < text.size() &&
                             text[at + 1].unicode() >= 0xDD00 && text[at + 1].unicode() <= 0xDDEF;
  return supplementary ? 2 : 0;
}

// What the bytes that are no character of their own become in a text: the
// stand-ins the field reads back as the same bytes, or what other programs
// show.
enum class odd_bytes_as { stand_ins, seen_elsewhere };

QString text_of(std::string_view bytes, odd_bytes_as odd) {
  const code_page_map& map = gbk_map();
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (at + 1 < bytes.size() && map.is_pair(byte, static_cast<unsigned char>(bytes[at + 1]))) {
      text += QChar(map.pair_unit[code_page_map::pair_index(
          byte, static_cast<unsigned char>(bytes[at + 1]))]);
      at += 2;
      continue;
    }
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      text += u'\n';
      at += 2;
      continue;
    }
    if (byte == '\r' && odd == odd_bytes_as::stand_ins)
      text += QChar(lone_carriage_return_char);
    else if (map.single_unit[byte] != 0)
      text += QChar(map.single_unit[byte]);
    else if (odd == odd_bytes_as::stand_ins)
      text += QChar(static_cast<char16_t>(placeholder_base + byte));
    else
      text += QChar(QChar::ReplacementCharacter);
    ++at;
  }
  return text;
}

}  // namespace

bool code_page_available() {
  UErrorCode error = U_ZERO_ERROR;
  const converter_ptr converter(ucnv_open(icu::gbk_name, &error));
  return U_SUCCESS(error);
}

const code_page_map& gbk_map() {
  static const code_page_map map = build_map();
  return map;
}

typed_bytes bytes_from_text(QStringView typed) {
  // Every kind of line break becomes one stand-in first, U+0000 goes.
  QString marked;
  marked.reserve(typed.size());
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const char16_t c = typed[i].unicode();
    if (c == 0) continue;
    if (const qsizetype selector = variation_selector_length(typed, i); selector > 0) {
      i += selector - 1;
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < typed.size() && typed[i + 1] == u'\n') ++i;
      marked += QChar(line_break_char);
    } else {
      marked += QChar(c);
    }
  }
  typed_context context;
  UErrorCode error = U_ZERO_ERROR;
  const converter_ptr converter = open_code_page();
  ucnv_setFromUCallBack(converter.get(), unmappable_to_bytes, &context, nullptr, nullptr, &error);
  // Each unit gives at most two bytes: a double-byte character or CR LF.
  std::string bytes(static_cast<std::size_t>(marked.size()) * 2, '\0');
  char* const begin = bytes.data();
  char* target = begin;
  const auto* source = reinterpret_cast<const UChar*>(marked.utf16());
  const UChar* const end = source + marked.size();
  check(error);
  while (true) {
    const UChar* const piece_end = source + std::min<qsizetype>(end - source, chunk_length);
    const bool last = piece_end == end;
    error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, begin + bytes.size(), &source, piece_end, nullptr,
                     last, &error);
    check(error);
    if (last) break;
  }
  bytes.resize(static_cast<std::size_t>(target - begin));
  return {std::move(bytes), context.unmappable};
}

QString text_from_bytes(std::string_view bytes) {
  return text_of(bytes, odd_bytes_as::stand_ins);
}

QString text_for_other_programs(std::string_view bytes) {
  return text_of(bytes, odd_bytes_as::seen_elsewhere);
}

}  // namespace mosuo::field
