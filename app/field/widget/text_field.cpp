#include "widget/text_field.hpp"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "model/outside_places.hpp"
#include "model/write_mapping.hpp"
#include "widget/code_page.hpp"
#include "widget/drawn_text.hpp"
#include "widget/field_accessible.hpp"

namespace mosuo {
namespace {

using field::advance;
using field::to_advance;
using field::to_pixels;

}  // namespace

TextField::TextField(QWidget* parent) : QAbstractScrollArea(parent) {
  static const bool accessible_installed = [] {
    QAccessible::installFactory(field_accessible_factory);
    return true;
  }();
  (void)accessible_installed;
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);  // drops reach the field through its viewport
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);
  viewport()->setBackgroundRole(QPalette::Base);
  update_fonts();
}

TextField::~TextField() {
  primary_.keep(*document_);
}

void TextField::update_fonts() {
  text_font_ = field::field_font(font());
  marks_ = field::mark_painter(text_font_);
  const QFontMetricsF metrics(text_font_);
  line_height_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  // The model keeps the table it was given: a new font measures into it.
  if (!advances_) {
    advances_ = field::measure_advances(text_font_);
    document_ = std::make_unique<field::field_document>(field::gbk_map(), *advances_);
    document_->on_change([this] { primary_.keep(*document_); },
                         [this](const field::text_change& change) {
                           // the field's accessible interface, made now if need be,
                           // tells screen readers of the change
                           if (QAccessible::isActive()) QAccessible::queryAccessibleInterface(this);
                           emit bytes_replaced(change);
                         });
  } else {
    *advances_ = std::move(*field::measure_advances(text_font_));
  }
  document_->set_width(to_advance(std::max(1, viewport()->width() - 2 * margin)));
  document_->rewrap();
  update_scroll_range();
}

// The caret at the start brings the view to the top.
void TextField::write(field::indexed_text&& value) {
  document_->assign(std::move(value), selection_);
  show_edit({});
}

void TextField::write_in_place(field::indexed_text&& value) {
  field::piece_buffer written;
  written.assign(std::move(value.bytes));
  const field::selection kept =
      field::map_through_write(document_->text(), {written, document_->map()}, selection_);
  const int scrolled = verticalScrollBar()->value();
  document_->assign({written.take(), std::move(value.characters)}, selection_);
  selection_ = kept;
  after_edit();
  verticalScrollBar()->setValue(scrolled);
  viewport()->update();
}

field::indexed_text TextField::indexed(std::string&& value, work_watch* watch) {
  return field::with_character_index(std::move(value), field::gbk_map(), watch);
}

void TextField::set_selection(field::selection selected) {
  selection_ = field::caret_places(document_->text_anywhere(), selected);
  caret_at_line_end_ = false;
  document_->close_undo_group();
  show_selection_change();
}

std::string TextField::selected_bytes() const {
  return document_->bytes().copy(selection_.start(), selection_.end());
}

std::int64_t TextField::caret_line() const {
  return field::caret_line_of(*document_, selection_.caret, caret_at_line_end_);
}

std::int64_t TextField::top_line() const {
  return verticalScrollBar()->value();
}

int TextField::visible_lines() const {
  return std::max(1, (viewport()->height() - margin) / line_height_);
}

qreal TextField::line_top(std::int64_t line) const {
  return margin + static_cast<qreal>(line - top_line()) * line_height_;
}

QRect TextField::caret_rect() const {
  const std::int64_t line = caret_line();
  const field::line_layout layout = field::lay_out_line(*document_, line);
  qreal left = margin + to_pixels(layout.x_of(selection_.caret));
  if (!preedit_.isEmpty())
    left += QFontMetricsF(text_font_).horizontalAdvance(preedit_.left(preedit_cursor_));
  return QRect(static_cast<int>(left), static_cast<int>(line_top(line)), 1, line_height_);
}

std::int64_t TextField::place_at(QPoint point) const {
  const auto offset =
      static_cast<std::int64_t>(std::floor(static_cast<qreal>(point.y() - margin) / line_height_));
  const std::int64_t line =
      std::clamp<std::int64_t>(top_line() + offset, 0, document_->lines().line_count() - 1);
  return field::lay_out_line(*document_, line).place_at(to_advance(point.x() - margin));
}

QRect TextField::character_rect(std::int64_t at) const {
  at = field::caret_place_at_or_before(document_->text_anywhere(), at);
  const std::int64_t line = document_->lines().line_of(at);
  if (line < top_line() || line > top_line() + visible_lines()) return {};
  const field::line_layout layout = field::lay_out_line(*document_, line);
  return QRectF(margin + to_pixels(layout.x_of(at)), line_top(line), to_pixels(layout.width_at(at)),
                line_height_)
      .toAlignedRect();
}

void TextField::scroll_to(std::int64_t at) {
  const std::int64_t line =
      document_->lines().line_of(field::caret_place_at_or_before(document_->text_anywhere(), at));
  update_scroll_range();  // finding the line may have wrapped more lines and counted them anew
  QScrollBar* bar = verticalScrollBar();
  if (line < bar->value() || line >= bar->value() + visible_lines())
    bar->setValue(
        static_cast<int>(std::clamp<std::int64_t>(line - visible_lines() / 2, 0, bar->maximum())));
}

void TextField::update_scroll_range() {
  QScrollBar* bar = verticalScrollBar();
  const std::int64_t lines = document_->lines().line_count();
  const std::int64_t last_top = std::max<std::int64_t>(0, lines - visible_lines());
  // The scroll bar counts in int: it reaches the first 2^31 visual lines
  // (two gigabytes of line feeds); the rest only through the caret.
  bar->setRange(0, static_cast<int>(std::min<std::int64_t>(last_top, INT_MAX)));
  bar->setPageStep(visible_lines());
  bar->setSingleStep(1);
  if (!document_->lines().complete() && !wrapping_.isActive()) wrapping_.start(20, this);
}

// The view keeps the text it shows while the numbers of its lines change.
void TextField::take_wrapped_lines() {
  const field::wrap_index& lines = document_->lines();
  if (lines.complete()) {
    wrapping_.stop();
    return;
  }
  const std::int64_t top_at = lines.line_start(top_line());
  if (!document_->poll_lines()) return;
  update_scroll_range();
  QScrollBar* bar = verticalScrollBar();
  if (!bar->isSliderDown())
    bar->setValue(static_cast<int>(std::min<std::int64_t>(lines.line_of(top_at), INT_MAX)));
  viewport()->update();
}

void TextField::ensure_caret_visible() {
  const std::int64_t line = caret_line();
  update_scroll_range();  // finding the line may have wrapped more lines and counted them anew
  QScrollBar* bar = verticalScrollBar();
  const auto to_int = [](std::int64_t value) {
    return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
  };
  if (line < bar->value())
    bar->setValue(to_int(line));
  else if (line >= bar->value() + visible_lines())
    bar->setValue(to_int(line - visible_lines() + 1));
}

void TextField::scrollContentsBy(int, int) {
  viewport()->update();
}

void TextField::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  document_->set_width(to_advance(std::max(1, viewport()->width() - 2 * margin)));
  update_scroll_range();
}

void TextField::after_edit() {
  changed_since_mark_ = true;
  update_scroll_range();
  emit text_changed();
}

void TextField::show_edit(field::selection shown) {
  selection_ = shown;
  caret_at_line_end_ = false;
  after_edit();
  show_selection_change();
}

void TextField::show_selection_change(bool keep_preferred_x) {
  if (!keep_preferred_x) preferred_x_ = -1;
  ensure_caret_visible();
  caret_shown_ = true;
  if (hasFocus()) blink_.start(QApplication::cursorFlashTime() / 2, this);
  if (!selecting_)
    primary_.offer(selection_, *document_);  // a drag offers it when the button goes up
  viewport()->update();
  updateMicroFocus();
  // Screen readers hear of the caret and the selection through the
  // accessible interface, which counts characters.
  if (QAccessible::isActive()) QAccessible::queryAccessibleInterface(this);
  emit selection_changed();
}

void TextField::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(text_font_);
  const QPalette& colours = palette();
  const std::int64_t count = document_->lines().line_count();
  const std::int64_t last = std::min(count, top_line() + visible_lines() + 1);
  // The selection is shown only while the field has the focus.
  const bool show_selection = hasFocus() && !selection_.empty();
  const std::int64_t caret_line_shown = caret_line();
  for (std::int64_t line = top_line(); line < last; ++line) {
    const field::line_layout layout = field::lay_out_line(*document_, line);
    const qreal top = line_top(line);
    const qreal baseline = top + ascent_;
    const bool with_preedit = !preedit_.isEmpty() && line == caret_line_shown;
    const qreal preedit_width =
        with_preedit ? QFontMetricsF(text_font_).horizontalAdvance(preedit_) : 0;
    const advance caret_x = with_preedit ? layout.x_of(selection_.caret) : 0;
    const auto left_of = [&](advance x) {
      return margin + to_pixels(x) + (with_preedit && x >= caret_x ? preedit_width : 0);
    };
    if (show_selection && selection_.start() < std::max(layout.end, layout.start + 1) &&
        selection_.end() > layout.start) {
      // A selected line break shows as a little space at the line's end; the
      // selection moves with its characters where a pre-edit stands before
      // them, and a selection that ends at the caret ends before the pre-edit.
      const advance end_x = layout.x_of(selection_.end());
      const qreal from = left_of(layout.x_of(selection_.start()));
      qreal to = end_x > caret_x || !with_preedit ? left_of(end_x) : margin + to_pixels(end_x);
      if (layout.ends_with_break && selection_.end() >= layout.end)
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
      painter.setPen(colours.color(QPalette::Active,
                                   run_selected ? QPalette::HighlightedText : QPalette::Text));
      painter.drawText(QPointF(left_of(run_x), baseline), run);
      run.clear();
    };
    for (const field::character_cell& cell : layout.cells) {
      const char16_t unit = field::drawn_unit(cell);
      const bool selected =
          show_selection && cell.at >= selection_.start() && cell.at < selection_.end();
      const bool split =
          unit == 0 || selected != run_selected || (with_preedit && cell.at == selection_.caret);
      if (split) flush();
      if (unit == 0 && cell.kind == field::cell_kind::character)
        marks_.draw(
            painter, left_of(cell.x), top, line_height_,
            field::mark_label(document_->bytes().copy(cell.at, cell.at + cell.length)),
            colours.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
      if (unit == 0) continue;
      if (run.isEmpty()) {
        run_x = cell.x;
        run_selected = selected;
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
  if (hasFocus() && caret_shown_ && isEnabled()) {
    const std::int64_t line = caret_line_shown;
    if (line >= top_line() && line < last)
      painter.fillRect(caret_rect(), colours.color(QPalette::Active, QPalette::Text));
  }
  if (drop_caret_ >= 0) {
    const std::int64_t line = document_->lines().line_of(drop_caret_);
    const field::line_layout layout = field::lay_out_line(*document_, line);
    painter.fillRect(
        QRectF(margin + to_pixels(layout.x_of(drop_caret_)), line_top(line), 1, line_height_),
        colours.color(QPalette::Active, QPalette::Text));
  }
}

void TextField::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caret_shown_ = !caret_shown_;
    viewport()->update(caret_rect().adjusted(-1, 0, 1, 0));
  } else if (event->timerId() == auto_scroll_.timerId()) {
    QScrollBar* bar = verticalScrollBar();
    const QRect area = viewport()->rect();
    if (last_mouse_.y() < area.top())
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (last_mouse_.y() > area.bottom())
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
      auto_scroll_.stop();
    const QPoint inside(last_mouse_.x(), std::clamp(last_mouse_.y(), 0, area.bottom()));
    move_caret(place_at(inside), true);
  } else if (event->timerId() == wrapping_.timerId()) {
    take_wrapped_lines();
  } else if (event->timerId() == click_count_.timerId()) {
    click_count_.stop();
    triple_click_ready_ = false;
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TextField::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) update_fonts();
}

void TextField::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  caret_shown_ = true;
  blink_.start(QApplication::cursorFlashTime() / 2, this);
  viewport()->update();
}

void TextField::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
  emit focus_lost(event->reason());
}

}  // namespace mosuo
