// What a field draws for each character and how wide it is: the one place
// that decides a character's look, for painting and for wrapping alike.
#pragma once

#include <QFont>
#include <memory>

#include "app/field/advance_table.hpp"

namespace mosuo::edit {

inline constexpr char16_t lone_carriage_return_char = u'\u240D';  // "␍"
inline constexpr char16_t rejected_byte_char = u'\uFFFD';         // a byte the code page rejects

// The character drawn for a byte alone and for a pair of the code page (one
// UTF-16 unit each); 0 for a line feed, which is not drawn.
char16_t drawn_single(unsigned char byte);
char16_t drawn_pair(unsigned index);

// The field's font: kerning off, so that the widths of a line's characters
// add up, and no shaping where no script needs it.
QFont field_font(QFont font);

// The width of every character drawn in that font. Today's field put tab
// stops 80 pixels apart; so does this one.
std::unique_ptr<advance_table> measure_advances(const QFont& font);

}  // namespace mosuo::edit
