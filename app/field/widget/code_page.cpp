#include "widget/code_page.hpp"

#include <QChar>
#include <algorithm>
#include <memory>

#include "encoding/code_page.hpp"  // the one edge where UTF-16 meets GBK

namespace mosuo::field {
namespace {

// The stand-ins the field keeps for bytes that are no character of their own.
constexpr char16_t lone_line_feed_char = u'\u2028';
constexpr char16_t lone_carriage_return_char = u'\u240D';  // "␍"
constexpr char16_t line_break_char = u'\u2029';
constexpr char16_t placeholder_base = u'\xDC00';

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
  const code_page_units units = read_code_page_units();
  code_page_map map;
  for (unsigned byte = 1; byte < 256; ++byte) {
    map.single_unit[byte] = units.single[byte];
    map.single_kind[byte] = kind_of(map.single_unit[byte]);
  }
  // Only GBK's lead bytes start pairs; the model relies on that.
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const unsigned index = code_page_map::pair_index(static_cast<unsigned char>(lead),
                                                       static_cast<unsigned char>(trail));
      map.pair_unit[index] = units.pair[index];
      map.pair_kind[index] = kind_of(units.pair[index]);
    }
  }
  map.gbk_pairs = has_gbk_pairs(map);
  return map;
}

// What the code page cannot hold but the field keeps: the stand-ins for line
// breaks and the placeholders of bytes that are no character of their own.
const stand_ins& field_stand_ins() {
  static const stand_ins odd{{{line_break_char, "\r\n"},
                              {lone_line_feed_char, "\n"},
                              {lone_carriage_return_char, "\r"}},
                             placeholder_base};
  return odd;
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
  return mosuo::code_page_available();
}

const code_page_map& gbk_map() {
  static const code_page_map map = build_map();
  return map;
}

// Every kind of line break becomes one stand-in first, U+0000 goes.
typed_bytes bytes_from_text(QStringView typed) {
  std::u16string marked;
  marked.reserve(static_cast<std::size_t>(typed.size()));
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const char16_t c = typed[i].unicode();
    if (c == 0) continue;
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < typed.size() && typed[i + 1] == u'\n') ++i;
      marked += line_break_char;
    } else {
      marked += c;
    }
  }
  gbk_text converted = gbk_from_utf16(marked, field_stand_ins());
  return {std::move(converted.bytes), static_cast<qsizetype>(converted.replaced)};
}

QString text_from_bytes(std::string_view bytes) {
  return text_of(bytes, odd_bytes_as::stand_ins);
}

QString text_for_other_programs(std::string_view bytes) {
  return text_of(bytes, odd_bytes_as::seen_elsewhere);
}

}  // namespace mosuo::field
