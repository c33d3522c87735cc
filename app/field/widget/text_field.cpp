/*
 * Builds the field widget, keeps its font metrics, and ties the editor's visual lines to the
 * vertical scroll bar, whose value is the first visual line shown. Each editor call goes through
 * edit(). It runs after_edit when the revision moved, then show_selection_change, which scrolls
 * the caret into view, restarts the blink, offers the primary selection and signals. While the
 * wrap index is incomplete, a 20 ms timer takes in lines wrapped elsewhere until every line is
 * known. One timerEvent serves the blink, auto-scroll, wrapping and click-count timers by id.
 */
#include "widget/text_field.hpp"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <algorithm>
#include <climits>  // INT_MAX
#include <cmath>

#include "widget/code_page.hpp"
#include "widget/drawn_text.hpp"

namespace mosuo {
namespace {

using field::to_advance;
using field::to_pixels;

}  // namespace

TextField::TextField(QWidget* parent) : QAbstractScrollArea(parent) {
  // Lines wrap to the viewport's width, so only vertical scrolling is needed.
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
  // The first update_fonts call creates the editor, so it must run here before anything touches
  // editor_.
  update_fonts();
}

TextField::~TextField() {
  primary_.keep(editor_->document());
}

void TextField::update_fonts() {
  text_font_ = field::field_font(font());
  marks_ = field::mark_painter(text_font_);
  const QFontMetricsF metrics(text_font_);
  // At least 1 pixel, because visible_lines and place_at divide by it.
  line_height_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  // The model keeps the table it was given: a new font measures into it.
  if (!advances_) {
    // On the first call the table is measured and the editor built on it. Later font changes
    // overwrite the same table in place, in the else branch, so the editor keeps reading valid
    // advances.
    advances_ = field::measure_advances(text_font_);
    editor_ = std::make_unique<field::field_editor>(field::gbk_map(), *advances_);
    editor_->on_change([this] { primary_.keep(editor_->document()); },
                       [this](const field::text_change& change) {
                         // the field's accessible interface, made now if need be,
                         // tells screen readers of the change
                         if (QAccessible::isActive()) QAccessible::queryAccessibleInterface(this);
                         // Querying first creates the accessible interface, which connects to
                         // bytes_replaced in its constructor, so this very change already reaches
                         // it.
                         emit bytes_replaced(change);
                       });
  } else {
    *advances_ = std::move(*field::measure_advances(text_font_));
  }
  // The viewport width less both margins, at least 1: a 300 px viewport gives 292.
  editor_->set_width(to_advance(std::max(1, viewport()->width() - 2 * margin)));
  // Line breaks depend on both the width and the advances, so the text is wrapped again after
  // either changes.
  editor_->rewrap();
  update_scroll_range();
}

// The caret at the start brings the view to the top.
void TextField::write(field::indexed_text&& value) {
  edit([&](field::field_editor& editor) { editor.write(std::move(value)); });
}

void TextField::write_in_place(field::indexed_text&& value) {
  // This bypasses edit(), so the caret is not scrolled into view. The old scroll value is put back
  // after after_edit has reset the range.
  const int scrolled = verticalScrollBar()->value();
  editor_->write_in_place(std::move(value));
  after_edit();
  verticalScrollBar()->setValue(scrolled);
  viewport()->update();
}

field::indexed_text TextField::indexed(std::string&& value, work_watch* watch) {
  return field::with_character_index(std::move(value), field::gbk_map(), watch);
}

void TextField::set_selection(field::selection selected) {
  edit([&](field::field_editor& editor) { editor.set_selection(selected); });
}

std::string TextField::selected_bytes() const {
  return editor_->selected_bytes();
}

std::int64_t TextField::caret_line() const {
  // Wrapping the caret's place first lets caret_line name a known line even where the other thread
  // has not wrapped yet.
  editor_->wrap_place(selection().caret);
  return editor_->caret_line();
}

std::int64_t TextField::top_line() const {
  return verticalScrollBar()->value();
}

int TextField::visible_lines() const {
  // For example, a 200 px viewport with 16 px lines gives (200 - 4) / 16 = 12 lines.
  return std::max(1, (viewport()->height() - margin) / line_height_);
}

qreal TextField::line_top(std::int64_t line) const {
  // Lines above the top line get a y above the margin, which can be negative.
  return margin + static_cast<qreal>(line - top_line()) * line_height_;
}

QRect TextField::caret_rect() const {
  const std::int64_t line = caret_line();
  const field::line_layout layout = field::lay_out_line(document(), line);
  qreal left = margin + to_pixels(layout.x_of(selection().caret));
  // While an input method's pre-edit is shown, the caret sits after the pre-edit text that comes
  // before its cursor.
  if (!preedit_.isEmpty())
    left += QFontMetricsF(text_font_).horizontalAdvance(preedit_.left(preedit_cursor_));
  return QRect(static_cast<int>(left), static_cast<int>(line_top(line)), 1, line_height_);
}

std::int64_t TextField::place_at(QPoint point) const {
  const auto offset =
      static_cast<std::int64_t>(std::floor(static_cast<qreal>(point.y() - margin) / line_height_));
  const std::int64_t line =
      std::clamp<std::int64_t>(top_line() + offset, 0, document().lines().line_count() - 1);
  editor_->wrap_lines(line, 1);
  return field::lay_out_line(document(), line).place_at(to_advance(point.x() - margin));
}

QRect TextField::character_rect(std::int64_t at) const {
  at = editor_->place_from_outside(at);
  // the lines on screen are wrapped: a place that is not is not shown
  if (!document().lines().knows_place(at)) return {};
  const std::int64_t line = document().lines().line_of(at);
  // One line past the visible count is allowed, to cover the partly shown bottom line.
  if (line < top_line() || line > top_line() + visible_lines()) return {};
  const field::line_layout layout = field::lay_out_line(document(), line);
  return QRectF(margin + to_pixels(layout.x_of(at)), line_top(line), to_pixels(layout.width_at(at)),
                line_height_)
      .toAlignedRect();
}

void TextField::scroll_to(std::int64_t at) {
  at = editor_->place_from_outside(at);
  editor_->wrap_place(at);
  const std::int64_t line = document().lines().line_of(at);
  update_scroll_range();  // wrapping the line may have counted the lines anew
  QScrollBar* bar = verticalScrollBar();
  if (line < bar->value() || line >= bar->value() + visible_lines())
    bar->setValue(
        static_cast<int>(std::clamp<std::int64_t>(line - visible_lines() / 2, 0, bar->maximum())));
}

void TextField::update_scroll_range() {
  QScrollBar* bar = verticalScrollBar();
  const std::int64_t lines = document().lines().line_count();
  const std::int64_t last_top = std::max<std::int64_t>(0, lines - visible_lines());
  // The scroll bar counts in int: it reaches the first 2^31 visual lines
  // (two gigabytes of line feeds); the rest only through the caret.
  bar->setRange(0, static_cast<int>(std::min<std::int64_t>(last_top, INT_MAX)));
  bar->setPageStep(visible_lines());
  bar->setSingleStep(1);
  // The timer starts only while the line count is estimated and it is not running already;
  // take_wrapped_lines stops it.
  if (!document().lines().complete() && !wrapping_.isActive()) wrapping_.start(20, this);
}

// The view keeps the text it shows while the numbers of its lines change.
void TextField::take_wrapped_lines() {
  const field::wrap_index& lines = document().lines();
  if (lines.complete()) {
    wrapping_.stop();
    return;
  }
  editor_->wrap_lines(top_line(), 1);
  // The top line's start byte is recorded before poll_lines renumbers the lines; afterwards the
  // line now holding that byte becomes the top.
  const std::int64_t top_at = lines.line_start(top_line());
  // When no new lines were taken in, the view is left as it is.
  if (!editor_->poll_lines()) return;
  editor_->wrap_place(top_at);  // the island that held it may be gone
  update_scroll_range();
  QScrollBar* bar = verticalScrollBar();
  // Moving the bar under a held slider would fight the user's drag.
  if (!bar->isSliderDown())
    bar->setValue(static_cast<int>(std::min<std::int64_t>(lines.line_of(top_at), INT_MAX)));
  viewport()->update();
}

void TextField::ensure_caret_visible() {
  editor_->wrap_place(selection().caret);
  const std::int64_t line = caret_line();
  update_scroll_range();  // wrapping the line may have counted the lines anew
  QScrollBar* bar = verticalScrollBar();
  const auto to_int = [](std::int64_t value) {
    return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
  };
  if (line < bar->value())
    bar->setValue(to_int(line));
  else if (line >= bar->value() + visible_lines())
    bar->setValue(to_int(line - visible_lines() + 1));
}

// The bar's value is the top line that painting reads, so a scroll only needs a repaint.
void TextField::scrollContentsBy(int, int) {
  viewport()->update();
}

void TextField::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  editor_->set_width(to_advance(std::max(1, viewport()->width() - 2 * margin)));
  // visible_lines changed with the height, so the range and page step are recomputed.
  update_scroll_range();
}

void TextField::after_edit() {
  // Set by every edit; only mark_unchanged clears it.
  changed_since_mark_ = true;
  update_scroll_range();
  emit text_changed();
}

void TextField::show_selection_change() {
  ensure_caret_visible();
  caret_shown_ = true;
  // Each toggle takes half the platform's flash time. Restarting the timer keeps the caret lit
  // right after it moves.
  if (hasFocus()) blink_.start(QApplication::cursorFlashTime() / 2, this);
  if (!selecting_)
    primary_.offer(selection(), document());  // a drag offers it when the button goes up
  viewport()->update();
  updateMicroFocus();
  // Screen readers hear of the caret and the selection through the
  // accessible interface, which counts characters.
  if (QAccessible::isActive()) QAccessible::queryAccessibleInterface(this);
  emit selection_changed();
}

void TextField::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caret_shown_ = !caret_shown_;
    // Only the caret's strip, widened by a pixel on each side, is repainted.
    viewport()->update(caret_rect().adjusted(-1, 0, 1, 0));
  } else if (event->timerId() == auto_scroll_.timerId()) {
    QScrollBar* bar = verticalScrollBar();
    const QRect area = viewport()->rect();
    // While the held mouse is above or below the viewport, the view moves one line per tick. The
    // selection is extended to the pointer, clamped into the viewport. Once the pointer is back
    // inside, the timer stops.
    if (last_mouse_.y() < area.top())
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (last_mouse_.y() > area.bottom())
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
      auto_scroll_.stop();
    const QPoint inside(last_mouse_.x(), std::clamp(last_mouse_.y(), 0, area.bottom()));
    const std::int64_t at = place_at(inside);
    edit([&](field::field_editor& editor) { editor.place_caret(at, true); });
  } else if (event->timerId() == wrapping_.timerId()) {
    take_wrapped_lines();
  } else if (event->timerId() == click_count_.timerId()) {
    click_count_.stop();
    // When the timer ends, a further click no longer counts as a triple click.
    triple_click_ready_ = false;
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TextField::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A new font means the metrics, advances and wrapping must all be measured again.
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
