// What a field draws for each character and how wide it is: the one place
// that decides a character's look, for painting and for wrapping alike.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <string_view>

#include "model/advance_table.hpp"
#include "model/line_layout.hpp"

class QColor;
class QPainter;

namespace mosuo::field {

// Pixels as the advances the model counts in, and back.
advance to_advance(qreal pixels);
qreal to_pixels(advance units);

// The character drawn for a byte alone and for a pair of the code page (one
// UTF-16 unit each). 0 for a line feed, which is not drawn, and for what no
// font can be trusted to show, which is drawn as a mark: a byte the code page
// rejects, a lone CR, a control character, a private-use character (0xFF and
// the user-defined pairs).
char16_t drawn_single(unsigned char byte);
char16_t drawn_pair(unsigned index);
// The character drawn in a cell of a line: 0 for a tab and a line break,
// which are blank, and for a character drawn as a mark.
char16_t drawn_unit(const character_cell& cell);

// The label of the mark drawn for a character (its one or two bytes): "CR"
// for a lone CR, else its bytes in uppercase hexadecimal ("D6", "AAA1").
QString mark_label(std::string_view character);

// A mark is a small box holding its label in the field's font at a smaller
// size, drawn by the field itself so that no font can lack it. Its width is a
// whole number of pixels, so that its edges fall on pixels at any scale.
class mark_painter {
 public:
  mark_painter() : mark_painter(QFont()) {}
  explicit mark_painter(const QFont& font);

  // The advance of a mark whose label has this many characters (2 or 4).
  advance width(qsizetype label_length) const;
  // Draws a mark in the cell that starts at `left` on the line whose top is
  // `top`, `line_height` high.
  void draw(QPainter& painter, qreal left, qreal top, int line_height, const QString& label,
            const QColor& colour) const;

 private:
  QFont label_font_;
  int character_width_ = 6;  // the widest character a label may hold
  int label_height_ = 7;     // from the box's inner top to the label's baseline
};

// The field's font: kerning off, so that the widths of a line's characters
// add up, and no shaping where no script needs it.
QFont field_font(QFont font);

// The width of every character drawn in that font. Today's field put tab
// stops 80 pixels apart; so does this one.
std::unique_ptr<advance_table> measure_advances(const QFont& font);

}  // namespace mosuo::field
