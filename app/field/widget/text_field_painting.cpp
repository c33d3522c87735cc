// What the field shows: the visual lines on screen, each with its selection
// and, on the caret's line, an input method's pre-edit; the caret; and where
// a drop would land.
#include <QFontMetricsF>
#include <QPainter>

#include "widget/drawn_text.hpp"
#include "widget/text_field.hpp"

namespace mosuo {

using field::advance;
using field::to_pixels;

void TextField::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(text_font_);
  const QPalette& colours = palette();
  editor_->wrap_lines(top_line(), visible_lines() + 1);
  const std::int64_t count = document().lines().line_count();
  const std::int64_t last = std::min(count, top_line() + visible_lines() + 1);
  // a caret that wrapping the view's lines left unknown is not among them
  const bool caret_known = document().lines().knows_place(selection().caret);
  const std::int64_t caret_line_shown = caret_known ? caret_line() : -1;
  for (std::int64_t line = top_line(); line < last; ++line)
    paint_line(painter, field::lay_out_line(document(), line),
               !preedit_.isEmpty() && line == caret_line_shown);
  if (hasFocus() && caret_shown_ && isEnabled() && caret_line_shown >= top_line() &&
      caret_line_shown < last)
    painter.fillRect(caret_rect(), colours.color(QPalette::Active, QPalette::Text));
  if (drop_caret_ >= 0) {
    editor_->wrap_place(drop_caret_);
    const std::int64_t line = document().lines().line_of(drop_caret_);
    const field::line_layout layout = field::lay_out_line(document(), line);
    painter.fillRect(
        QRectF(margin + to_pixels(layout.x_of(drop_caret_)), line_top(line), 1, line_height_),
        colours.color(QPalette::Active, QPalette::Text));
  }
}

// The selection is shown only while the field has the focus. A pre-edit
// stands at the caret, the characters after it moved right by its width.
void TextField::paint_line(QPainter& painter, const field::line_layout& layout,
                           bool with_preedit) const {
  const QPalette& colours = palette();
  const field::selection selected = selection();
  const bool show_selection = hasFocus() && !selected.empty();
  const qreal top = line_top(layout.line);
  const qreal baseline = top + ascent_;
  const qreal preedit_width =
      with_preedit ? QFontMetricsF(text_font_).horizontalAdvance(preedit_) : 0;
  const advance caret_x = with_preedit ? layout.x_of(selected.caret) : 0;
  const auto left_of = [&](advance x) {
    return margin + to_pixels(x) + (with_preedit && x >= caret_x ? preedit_width : 0);
  };
  if (show_selection && selected.start() < std::max(layout.end, layout.start + 1) &&
      selected.end() > layout.start) {
    // A selected line break shows as a little space at the line's end; a
    // selection that ends at the caret ends before the pre-edit.
    const advance end_x = layout.x_of(selected.end());
    const qreal from = left_of(layout.x_of(selected.start()));
    qreal to = end_x > caret_x || !with_preedit ? left_of(end_x) : margin + to_pixels(end_x);
    if (layout.ends_with_break && selected.end() >= layout.end)
      to += QFontMetricsF(text_font_).horizontalAdvance(u' ');
    painter.fillRect(QRectF(from, top, to - from, line_height_),
                     colours.color(QPalette::Active, QPalette::Highlight));
  }
  // Runs of drawn characters, each in the selection's colours or not.
  QString run;
  advance run_x = 0;
  bool run_selected = false;
  const auto flush = [&] {
    if (run.isEmpty()) return;
    painter.setPen(
        colours.color(QPalette::Active, run_selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(QPointF(left_of(run_x), baseline), run);
    run.clear();
  };
  for (const field::character_cell& cell : layout.cells) {
    const char16_t unit = field::drawn_unit(cell);
    const bool in_selection =
        show_selection && cell.at >= selected.start() && cell.at < selected.end();
    if (unit == 0 || in_selection != run_selected || (with_preedit && cell.at == selected.caret))
      flush();
    if (unit == 0 && cell.kind == field::cell_kind::character)
      marks_.draw(painter, left_of(cell.x), top, line_height_,
                  field::mark_label(document().bytes().copy(cell.at, cell.at + cell.length)),
                  colours.color(QPalette::Active,
                                in_selection ? QPalette::HighlightedText : QPalette::Text));
    if (unit == 0) continue;
    if (run.isEmpty()) {
      run_x = cell.x;
      run_selected = in_selection;
    }
    run += QChar(unit);
  }
  flush();
  if (with_preedit) {
    QFont underlined = text_font_;
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(colours.color(QPalette::Active, QPalette::Text));
    painter.drawText(QPointF(margin + to_pixels(caret_x), baseline), preedit_);
    painter.setFont(text_font_);
  }
}

}  // namespace mosuo
