#include "widget/drawn_text.hpp"

#include <QByteArray>  // toHex
#include <QChar>       // character categories
#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widget/code_page.hpp"

namespace mosuo::field {
namespace {

constexpr qreal tab_stop_pixels = 80;
// A label is drawn at this part of the field's font size.
constexpr qreal label_scale = 0.8;
// Pixels between a box and its neighbours, and between its edge and its label.
constexpr int mark_gap = 1;
constexpr int mark_padding = 1;
constexpr int mark_border = 1;

// Controls have no glyph, and no font of the system is expected to hold the
// private-use characters the code page gives its user-defined characters.
char16_t drawn_by_font(char16_t unit) {
  const QChar::Category category = QChar(unit).category();
  return category == QChar::Other_Control || category == QChar::Other_PrivateUse ? 0 : unit;
}

}  // namespace

advance to_advance(qreal pixels) {
  return static_cast<advance>(std::lround(pixels * pixel));
}

qreal to_pixels(advance units) {
  return static_cast<qreal>(units) / pixel;
}

char16_t drawn_single(unsigned char byte) {
  return drawn_by_font(gbk_map().single_unit[byte]);  // a rejected byte is 0, a control
}

char16_t drawn_pair(unsigned index) {
  return drawn_by_font(gbk_map().pair_unit[index]);
}

char16_t drawn_unit(const character_cell& cell) {
  if (cell.kind != cell_kind::character) return 0;
  return cell.length == 2 ? drawn_pair(cell.code)
                          : drawn_single(static_cast<unsigned char>(cell.code));
}

QString mark_label(std::string_view character) {
  if (character == "\r") return QStringLiteral("CR");
  return QString::fromLatin1(
      QByteArray(character.data(), static_cast<qsizetype>(character.size())).toHex().toUpper());
}

mark_painter::mark_painter(const QFont& font) : label_font_(font) {
  if (font.pixelSize() > 0)
    label_font_.setPixelSize(
        std::max(6, static_cast<int>(std::lround(font.pixelSize() * label_scale))));
  else
    label_font_.setPointSizeF(std::max(5.0, font.pointSizeF() * label_scale));
  const QFontMetricsF metrics(label_font_);
  qreal widest = 0;
  for (const QChar c : QStringLiteral("0123456789ABCDEFR"))
    widest = std::max(widest, metrics.horizontalAdvance(c));
  character_width_ = static_cast<int>(std::ceil(widest));
  label_height_ = static_cast<int>(std::ceil(metrics.capHeight()));
}

advance mark_painter::width(qsizetype label_length) const {
  const auto box =
      static_cast<int>(label_length) * character_width_ + 2 * (mark_padding + mark_border);
  return (box + 2 * mark_gap) * pixel;
}

void mark_painter::draw(QPainter& painter, qreal left, qreal top, int line_height,
                        const QString& label, const QColor& colour) const {
  // Whole pixels for the box, so that its lines are crisp at any scale.
  const int box_width = static_cast<int>(width(label.size()) / pixel) - 2 * mark_gap;
  const int box_height =
      std::min(line_height, label_height_ + 2 * (mark_padding + mark_border) + 2);
  const int x = static_cast<int>(std::lround(left)) + mark_gap;
  const int y = static_cast<int>(std::lround(top + (line_height - box_height) / 2.0));
  QColor frame = colour;
  frame.setAlphaF(0.55f);
  painter.fillRect(QRect(x, y, box_width, mark_border), frame);
  painter.fillRect(QRect(x, y + box_height - mark_border, box_width, mark_border), frame);
  painter.fillRect(QRect(x, y + mark_border, mark_border, box_height - 2 * mark_border), frame);
  painter.fillRect(QRect(x + box_width - mark_border, y + mark_border, mark_border,
                         box_height - 2 * mark_border),
                   frame);
  const QFont kept = painter.font();
  const QPen pen = painter.pen();
  painter.setFont(label_font_);
  painter.setPen(colour);
  const qreal label_width = QFontMetricsF(label_font_).horizontalAdvance(label);
  const qreal baseline = y + (box_height + label_height_) / 2;
  painter.drawText(QPointF(std::round(x + (box_width - label_width) / 2), baseline), label);
  painter.setFont(kept);
  painter.setPen(pen);
}

QFont field_font(QFont font) {
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

std::unique_ptr<advance_table> measure_advances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const mark_painter marks(font);
  // A character drawn with no width would let a line grow without bound.
  const auto width_of = [metrics](char16_t unit) {
    return std::max(pixel, to_advance(metrics.horizontalAdvance(QChar(unit))));
  };
  return std::make_unique<advance_table>(
      [&](unsigned char byte) -> advance {
        if (byte == '\n') return 0;
        const char16_t unit = drawn_single(byte);
        return unit != 0 ? width_of(unit) : marks.width(2);  // "D6", "CR"
      },
      [width_of, marks](unsigned index) {
        const char16_t unit = drawn_pair(index);
        return unit != 0 ? width_of(unit) : marks.width(4);  // "AAA1"
      },
      to_advance(tab_stop_pixels));
}

}  // namespace mosuo::field
