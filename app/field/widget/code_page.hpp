// The code page at the field's edges: the map of its characters that the
// field's model steps and draws by, built once from the converter, and the
// conversions of what is typed, pasted or copied. Nothing else in the field
// converts: its text stays bytes.
#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "model/code_page_map.hpp"

namespace mosuo::field {

// Whether the code page can be had; without it no field can show a text.
bool code_page_available();

// Code page 936 as Windows has it (0x80 is the euro sign, 0xFF U+F8F5).
const code_page_map& gbk_map();

// What is typed or pasted, as bytes: CR LF, CR, LF and U+2029 become CR LF,
// U+2028 a lone LF, "␍" a lone CR; U+0000 and variation selectors go; a
// character the code page cannot hold (a code point) becomes "?", and
// `unmappable` counts them. Every text that enters a field passes here.
struct typed_bytes {
  std::string bytes;
  qsizetype unmappable = 0;
};
typed_bytes bytes_from_text(QStringView typed);

// The text of a field's bytes for input methods and screen readers, which
// bytes_from_text reads back as the same bytes but for a lone LF: a line break
// (CR LF or a lone LF) as "\n", a lone CR as "␍", a byte the code page rejects
// as the placeholder U+DC00 plus the byte.
QString text_from_bytes(std::string_view bytes);

// The text of a field's bytes for other programs: a line break as "\n", a
// lone CR as itself, a byte the code page rejects as U+FFFD.
QString text_for_other_programs(std::string_view bytes);

}  // namespace mosuo::field
