/*
 * Maps single GBK bytes and byte pairs to the UTF-16 units drawn for them, and measures each unit
 * in the field's font into an advance_table, in whole units of `pixel` per pixel.
 */
#include "app/field/drawn_text.hpp"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "app/field/code_page.hpp"

namespace mosuo::edit {
namespace {

constexpr qreal tab_stop_pixels = 80;

advance to_advance(qreal pixels) {
  return static_cast<advance>(std::lround(pixels * pixel));
}

}  // namespace

char16_t drawn_single(unsigned char byte) {
  // A line feed draws as nothing and measures zero in measure_advances.
  if (byte == '\n') return 0;
  if (byte == '\r') return lone_carriage_return_char;
  const char16_t unit = gbk_map().single_unit[byte];
  // A byte with no unit in the map draws as rejected_byte_char.
  return unit != 0 ? unit : rejected_byte_char;
}

char16_t drawn_pair(unsigned index) {
  return gbk_map().pair_unit[index];
}

QFont field_font(QFont font) {
  // Without kerning or shaping a character's width does not depend on its neighbours, so
  // per-character advances add up to a line's width.
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

std::unique_ptr<advance_table> measure_advances(const QFont& font) {
  const QFontMetricsF metrics(font);
  // A character drawn with no width would let a line grow without bound.
  const auto width_of = [metrics](char16_t unit) {
    return std::max(pixel, to_advance(metrics.horizontalAdvance(QChar(unit))));
  };
  return std::make_unique<advance_table>(
      [&](unsigned char byte) -> advance {
        return byte == '\n' ? 0 : width_of(drawn_single(byte));
      },
      [width_of](unsigned index) { return width_of(drawn_pair(index)); },
      to_advance(tab_stop_pixels));
}

}  // namespace mosuo::edit
