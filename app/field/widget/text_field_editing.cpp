// How the field's text and caret change: editing at the caret and the
// clipboard, and the keys, the mouse, input methods and drops that call them.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "model/outside_places.hpp"
#include "model/word_bounds.hpp"
#include "widget/byte_transfer.hpp"
#include "widget/clipboard.hpp"
#include "widget/code_page.hpp"
#include "widget/drawn_text.hpp"
#include "widget/field_texts.hpp"
#include "widget/key_bindings.hpp"
#include "widget/text_field.hpp"

namespace mosuo {
namespace {

using field::to_advance;

// The bytes of the selection an input method is given.
constexpr std::int64_t selection_read = 64 * 1024;

}  // namespace

void TextField::replace_bytes(std::int64_t from, std::int64_t to, std::string_view bytes) {
  const field::text_ref text = document_->text_anywhere();
  // Both ends are moved back to caret places at or before them, and the end is kept no lower than
  // the start. A reversed range such as 10..4 becomes an empty insertion point at 10, which the
  // insert below then fills.
  from = field::caret_place_at_or_before(text, from);
  to = std::max(from, field::caret_place_at_or_before(text, to));
  // The undo group is closed before the range becomes the selection, so this replacement does not
  // join the edits made before it.
  document_->close_undo_group();
  selection_ = {from, to};
  insert(bytes, field::edit_kind::other);
  // insert returns at once when both the bytes and the range are empty, so in that case only this
  // call shows the moved selection.
  if (bytes.empty() && from == to) show_selection_change();
}

void TextField::insert(std::string_view bytes, field::edit_kind kind) {
  // When there are no bytes to add and no selection to replace, nothing changes and nothing is
  // redrawn.
  if (bytes.empty() && selection_.empty()) return;
  // The selection is replaced by the bytes and the caret collapses just past them. For a selection
  // 5..9 and three bytes, the caret ends at 8.
  const std::int64_t at = selection_.start();
  document_->replace(at, selection_.end() - at, bytes, kind, selection_);
  const std::int64_t caret = at + static_cast<std::int64_t>(bytes.size());
  show_edit({caret, caret});
}

void TextField::remove(std::int64_t from, std::int64_t to, field::edit_kind kind) {
  // An empty or reversed range changes nothing.
  if (to <= from) return;
  document_->replace(from, to - from, {}, kind, selection_);
  // The caret is left where the removed bytes began.
  show_edit({from, from});
}

void TextField::insert_typed(const QString& typed, field::edit_kind kind) {
  // The text is converted to bytes first. Characters the conversion could not map are counted, and
  // that count is reported after the insert.
  const field::typed_bytes bytes = field::bytes_from_text(typed);
  insert(bytes.bytes, kind);
  tell_unmappable(bytes.unmappable);
}

void TextField::tell_unmappable(qsizetype count) {
  // A count of zero shows no tooltip. Otherwise the tooltip appears at the bottom-left of the
  // caret, in global coordinates.
  if (count == 0) return;
  QToolTip::showText(viewport()->mapToGlobal(caret_rect().bottomLeft()),
                     QString::fromUtf8(texts::unmappable_replaced).arg(count), this);
}

void TextField::move_caret(std::int64_t to, bool extend, bool at_line_end) {
  // A plain move to a new place closes the undo group. An extending move, or a move that stays
  // put, leaves the group open.
  if (!extend && selection_.caret != to) document_->close_undo_group();
  // The caret is kept within 0..size whatever place is asked for.
  selection_.caret = std::clamp<std::int64_t>(to, 0, document_->size());
  // Without extend the anchor follows the caret, which collapses any selection.
  if (!extend) selection_.anchor = selection_.caret;
  caret_at_line_end_ = at_line_end;
  show_selection_change();
}

void TextField::move_vertically(std::int64_t lines, bool extend) {
  // The caret moves a number of visual lines, negative for up, and aims at the x it had when the
  // run of vertical moves began.
  const std::int64_t from = caret_line();
  // A negative preferred_x_ means no x is remembered yet. It is then taken from the caret's
  // rectangle, less the margin.
  if (preferred_x_ < 0) preferred_x_ = caret_rect().x() - margin;
  const std::int64_t count = document_->lines().line_count();
  const std::int64_t line = std::clamp<std::int64_t>(from + lines, 0, count - 1);
  const field::line_layout layout = field::lay_out_line(*document_, line);
  std::int64_t to = layout.place_at(to_advance(preferred_x_));
  // Past a wrapped line's end the caret stays at that end.
  const bool at_end = to == layout.end && !layout.ends_with_break && line + 1 < count;
  // No line lies beyond the document, so up from the first line goes to the document's start, and
  // down from the last line goes to its end.
  if (lines < 0 && from == 0) to = 0;
  if (lines > 0 && from == count - 1) to = document_->size();
  // The remembered x is restored after move_caret. A run of up and down keys then keeps aiming at
  // the same x, even across shorter lines.
  const qreal kept = preferred_x_;
  move_caret(to, extend, at_end);
  preferred_x_ = kept;
}

void TextField::undo() {
  // Only a step that undo reports back is shown; when nothing is left to undo, nothing changes.
  if (const auto shown = document_->undo()) show_edit(*shown);
}

void TextField::redo() {
  if (const auto shown = document_->redo()) show_edit(*shown);
}

void TextField::copy() const {
  if (selection_.empty()) return;
  // mime_data_for returns an owned object, and release hands it to the clipboard, which takes
  // ownership.
  QApplication::clipboard()->setMimeData(field::mime_data_for(selected_bytes()).release());
}

void TextField::cut() {
  if (selection_.empty()) return;
  // The copy comes first, while the selection still holds the bytes.
  copy();
  remove(selection_.start(), selection_.end(), field::edit_kind::other);
}

void TextField::paste() {
  paste_from(QApplication::clipboard()->mimeData(QClipboard::Clipboard), -1);
}

void TextField::paste_from(const QMimeData* data, std::int64_t at) {
  // Data the field cannot take is dropped without any change.
  if (!field::can_take(data)) return;
  const field::typed_bytes pasted = field::bytes_from(data);
  // A place of zero or more, from a middle click or a drop, collapses the selection there first.
  // paste passes -1, so the current selection is replaced instead.
  if (at >= 0) {
    selection_ = {at, at};
  }
  // The undo group is closed on both sides, so the paste is an undo step of its own, apart from
  // any typing before or after it.
  document_->close_undo_group();
  insert(pasted.bytes, field::edit_kind::other);
  document_->close_undo_group();
  tell_unmappable(pasted.unmappable);
}

void TextField::delete_selection() {
  remove(selection_.start(), selection_.end(), field::edit_kind::other);
}

void TextField::select_all() {
  selection_ = {0, document_->size()};
  caret_at_line_end_ = false;
  show_selection_change();
}

void TextField::keyPressEvent(QKeyEvent* event) {
  const std::optional<field::key_action> action = field::action_of(*event);
  // act declines only next_field. Because an action was found, such a key skips the typing branch
  // and reaches event->ignore, so Tab goes on to the window.
  if (action && act(*action, *event)) return;
  if (!action && field::types_text(*event)) {
    insert_typed(event->text(), field::edit_kind::typing);
    return;
  }
  // Keys with no action that type no text are ignored too, which leaves them to the parent.
  event->ignore();
}

bool TextField::act(field::key_action action, const QKeyEvent& event) {
  using field::key_action;
  const field::text_ref text = document_->text();
  const std::int64_t caret = selection_.caret;
  const std::int64_t size = document_->size();
  const bool shift = event.modifiers() & Qt::ShiftModifier;
  const bool control = event.modifiers() & Qt::ControlModifier;
  // Without Shift, an arrow over a selection collapses it to the given edge instead of stepping.
  // With selection 3..8, Left puts the caret at 3. With Shift the caret steps and extends the
  // selection.
  const auto collapse_or = [&](std::int64_t to, std::int64_t edge) {
    move_caret(!shift && !selection_.empty() ? edge : to, shift);
  };
  switch (action) {
    case key_action::undo:
      undo();
      break;
    case key_action::redo:
      redo();
      break;
    case key_action::copy:
      copy();
      break;
    case key_action::cut:
      cut();
      break;
    case key_action::paste:
      paste();
      break;
    case key_action::select_all:
      select_all();
      break;
    case key_action::left:
      // With Ctrl the caret moves by words and ignores any selection. Without Ctrl, a caret at 0
      // stays at 0, and one at size stays at size.
      if (control)
        move_caret(field::previous_word_start(text, caret), shift);
      else
        collapse_or(caret > 0 ? field::previous_step(text, caret) : 0, selection_.start());
      break;
    case key_action::right:
      if (control)
        move_caret(field::next_word_start(text, caret), shift);
      else
        collapse_or(caret < size ? field::next_step(text, caret) : size, selection_.end());
      break;
    case key_action::up:
    case key_action::down:
      move_vertically(action == key_action::up ? -1 : 1, shift);
      break;
    case key_action::page_up:
    case key_action::page_down: {
      // A page is the count of visible lines. The scroll bar and the caret both move by it, in the
      // same direction.
      const int page = visible_lines();
      const int direction = action == key_action::page_up ? -1 : 1;
      verticalScrollBar()->setValue(verticalScrollBar()->value() + direction * page);
      move_vertically(direction * page, shift);
      break;
    }
    case key_action::home:
      // Ctrl+Home goes to the document's start, and Home goes to the start of the caret's visual
      // line.
      move_caret(control ? 0 : document_->lines().line_start(caret_line()), shift);
      break;
    case key_action::end: {
      if (control) {
        move_caret(size, shift);
        break;
      }
      // A line that ends in a break puts the caret on its last cell, before the break. A wrapped
      // line puts the caret at its end, marked as at the line's end unless that end is the
      // document's end.
      const field::line_layout layout = field::lay_out_line(*document_, caret_line());
      if (layout.ends_with_break)
        move_caret(layout.cells.back().at, shift);
      else
        move_caret(layout.end, shift, layout.end < size);
      break;
    }
    case key_action::backspace:
      // A selection is removed whole. Otherwise Backspace removes one step, or with Ctrl
      // everything back to the previous word start. At 0 nothing happens.
      if (!selection_.empty())
        remove(selection_.start(), selection_.end(), field::edit_kind::other);
      else if (caret > 0)
        remove(
            control ? field::previous_word_start(text, caret) : field::previous_step(text, caret),
            caret, field::edit_kind::backspace);
      break;
    case key_action::delete_forward:
      // Shift+Delete cuts, just as Shift+Insert pastes and Ctrl+Insert copies below. With both
      // modifiers, Insert does nothing.
      if (shift && !control) {
        cut();
      } else if (!selection_.empty()) {
        remove(selection_.start(), selection_.end(), field::edit_kind::other);
      } else if (caret < size) {
        remove(caret, control ? field::next_word_start(text, caret) : field::next_step(text, caret),
               field::edit_kind::delete_forward);
      }
      break;
    case key_action::insert:
      if (shift && !control) paste();
      if (control && !shift) copy();
      break;
    case key_action::new_line:
      // Shift+Enter inserts a lone line feed, and Enter inserts a CR LF pair.
      insert(shift ? "\n" : "\r\n", field::edit_kind::typing);
      break;
    case key_action::next_field:
      return false;
  }
  // Every other action counts as handled, even one that changed nothing.
  return true;
}

// Tab reaches the window's own handling; Ctrl+A and the clipboard keys are
// the field's even where a menu shortcut would take them.
bool TextField::event(QEvent* event) {
  // Accepting the override makes the key arrive here as a key press, instead of triggering a
  // shortcut.
  if (event->type() == QEvent::ShortcutOverride &&
      field::takes_before_shortcuts(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void TextField::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const std::int64_t at = place_at(point);
  if (event->button() == Qt::MiddleButton) {
    QClipboard* clipboard = QApplication::clipboard();
    // A middle click pastes the selection clipboard at the click place, and only where the
    // platform has one. The caret is not moved otherwise.
    if (clipboard->supportsSelection()) paste_from(clipboard->mimeData(QClipboard::Selection), at);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // The flag is set by a double click, so this press is the third.
  if (triple_click_ready_) {  // a third click selects the visual line
    triple_click_ready_ = false;
    const std::int64_t line = document_->lines().line_of(at);
    // The range runs from the start of the visual line under the click to its end, with the
    // document size given as the bound.
    selection_ = {document_->lines().line_start(line),
                  document_->lines().line_end(line, document_->size())};
    show_selection_change();
    return;
  }
  press_point_ = point;
  // A plain press inside the selection may start a drag, so the caret is left alone here. If no
  // drag begins, the caret moves on release.
  may_drag_ = !selection_.empty() && at >= selection_.start() && at < selection_.end() &&
              !(event->modifiers() & Qt::ShiftModifier);
  if (may_drag_) return;
  selecting_ = true;
  word_selecting_ = false;
  move_caret(at, event->modifiers() & Qt::ShiftModifier);
}

void TextField::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  last_mouse_ = point;
  if (may_drag_ && (event->buttons() & Qt::LeftButton)) {
    if ((point - press_point_).manhattanLength() >= QApplication::startDragDistance()) {
      may_drag_ = false;
      start_drag();
    }
    return;
  }
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  // Leaving the viewport above or below starts a 50 ms auto-scroll timer, which stops on release.
  if (!viewport()->rect().contains(point) && (point.y() < 0 || point.y() > viewport()->height()))
    auto_scroll_.start(50, this);
  const std::int64_t at = place_at(point);
  if (word_selecting_) {
    const auto [start, end] = field::word_around(document_->text(), at);
    // Word selection keeps the double-clicked word whole. From word 10..15, a pointer in word 3..7
    // selects from anchor 15 back to caret 3. Otherwise the anchor is the word's start and the
    // caret the farther of the two ends.
    if (at < selected_word_.first)
      selection_ = {selected_word_.second, start};
    else
      selection_ = {selected_word_.first, std::max(end, selected_word_.second)};
    show_selection_change();
    return;
  }
  move_caret(at, true);
}

void TextField::mouseReleaseEvent(QMouseEvent* event) {
  if (may_drag_ && event->button() == Qt::LeftButton) {
    may_drag_ = false;
    move_caret(place_at(event->position().toPoint()), false);
  }
  if (selecting_) {
    selecting_ = false;
    // The selection is offered to primary_ once, on release, rather than on each move.
    primary_.offer(selection_, *document_);
  }
  auto_scroll_.stop();
}

void TextField::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [start, end] =
      field::word_around(document_->text(), place_at(event->position().toPoint()));
  // selected_word_ keeps the double-clicked word for the drag that may follow.
  selected_word_ = {start, end};
  selection_ = {start, end};
  caret_at_line_end_ = false;
  selecting_ = true;
  word_selecting_ = true;
  may_drag_ = false;
  triple_click_ready_ = true;
  // The timer runs for the double-click interval, and the third click is recognized while
  // triple_click_ready_ is still set.
  click_count_.start(QApplication::doubleClickInterval(), this);
  document_->close_undo_group();
  show_selection_change();
}

void TextField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The menu deletes itself when closed, and popup returns without waiting for it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

QMenu* TextField::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  const auto add = [&](std::string_view caption, QKeySequence::StandardKey key, bool enabled,
                       auto slot) {
    QAction* action = menu->addAction(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), this, slot);
    action->setShortcut(key);
    action->setEnabled(enabled);
    return action;
  };
  const bool selected = !selection_.empty();
  // Each item's enabled state is read when the menu is built.
  add(texts::field_menu_undo, QKeySequence::Undo, document_->can_undo(), &TextField::undo);
  add(texts::field_menu_redo, QKeySequence::Redo, document_->can_redo(), &TextField::redo);
  menu->addSeparator();
  add(texts::field_menu_cut, QKeySequence::Cut, selected, &TextField::cut);
  add(texts::field_menu_copy, QKeySequence::Copy, selected, &TextField::copy);
  add(texts::field_menu_paste, QKeySequence::Paste,
      field::can_take(QApplication::clipboard()->mimeData(QClipboard::Clipboard)),
      &TextField::paste);
  add(texts::field_menu_delete, QKeySequence::Delete, selected, &TextField::delete_selection);
  menu->addSeparator();
  add(texts::field_menu_select_all, QKeySequence::SelectAll, document_->size() > 0,
      &TextField::select_all);
  return menu;
}

// The commit replaces the selection and the characters the event names, which
// it counts from the caret as if the selection were gone already (as Qt's own
// fields take them): before the caret back from the selection's start, after
// it on from the selection's end; no further than the visual lines of the
// surrounding text and one line beside them, whose break is a character too.
void TextField::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    const field::text_ref text = document_->text();
    const field::selection chosen = selection_;
    const field::wrap_index& lines = document_->lines();
    // Steps may reach from the start of the line before the selection's first line to the end of
    // the line after its last, clamped at the document's ends.
    const std::int64_t low =
        lines.line_start(std::max<std::int64_t>(0, lines.line_of(chosen.start()) - 1));
    const std::int64_t high = lines.line_end(
        std::min(lines.line_of(chosen.end()) + 1, lines.line_count() - 1), document_->size());
    // Steps are counted from the selection's end when at_end is set and from its start otherwise,
    // and they stay within low..high.
    const auto from_caret = [&](std::int64_t steps, bool at_end) {
      return field::steps_within(text, at_end ? chosen.end() : chosen.start(), steps, low, high);
    };
    const std::int64_t first_step = event->replacementStart();
    const std::int64_t last_step = first_step + std::max(0, event->replacementLength());
    // With the caret at 20 and no selection, a start of -2 and a length of 2 give first two steps
    // back and last 20: the two characters before the caret.
    const std::int64_t first = from_caret(first_step, first_step > 0);
    const std::int64_t last = from_caret(last_step, last_step >= 0);
    const field::typed_bytes committed = field::bytes_from_text(event->commitString());
    const std::string& typed = committed.bytes;
    // One insert covers both cases: no selection, or a span that reaches over the caret.
    if (chosen.empty() || (first_step <= 0 && last_step >= 0)) {
      selection_ = {first, last};  // holds the selection, or there is none
      insert(typed, field::edit_kind::typing);
    } else {  // the selection and characters apart from it: the later edit first
      // What remains is a span wholly before or wholly after the selection. The edit at the higher
      // offsets goes first so that the lower offsets stay valid, and the second edit is joined to
      // the first for undo.
      const bool after = first_step > 0;
      selection_ = after ? field::selection{first, last} : chosen;
      insert(after ? typed : std::string(), field::edit_kind::typing);
      document_->join_next_edit_to_last();
      selection_ = after ? chosen : field::selection{first, last};
      insert(after ? std::string() : typed, field::edit_kind::typing);
      // The caret goes after the typed text, with the span moved back by the removed selection. A
      // selection of 10..14, a span from 16 and two typed bytes give 16-14+10+2 = 14.
      if (after)
        move_caret(first - chosen.end() + chosen.start() + static_cast<std::int64_t>(typed.size()),
                   false);
    }
    tell_unmappable(committed.unmappable);
  }
  preedit_ = event->preeditString();
  // The pre-edit cursor defaults to the end of the pre-edit. A Cursor attribute moves it, clamped
  // into the pre-edit.
  preedit_cursor_ = static_cast<int>(preedit_.size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes())
    if (attribute.type == QInputMethodEvent::Cursor)
      preedit_cursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
  viewport()->update();
  // This tells the input method to query the caret rectangle and text again through
  // inputMethodQuery.
  updateMicroFocus();
}

QVariant TextField::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // caret_rect is in viewport coordinates, and the viewport's offset turns it into the
      // widget's.
      return QRectF(caret_rect().translated(viewport()->pos()));
    case Qt::ImFont:
      return text_font_;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImCurrentSelection: {
      // The visual line around the caret stands for the surrounding text.
      const field::line_layout layout = field::lay_out_line(*document_, caret_line());
      const std::string bytes = document_->bytes().copy(layout.start, layout.end);
      if (query == Qt::ImSurroundingText) return field::text_from_bytes(bytes);
      if (query == Qt::ImCurrentSelection) {
        // The selection's start is enough for an input method; all of a
        // large one would be converted for every query.
        const std::int64_t end = std::min(
            selection_.end(),
            field::boundary_at_or_before(document_->text_anywhere(), selection_.start() + selection_read));
        return field::text_from_bytes(document_->bytes().copy(selection_.start(), end));
      }
      // A position is the count of UTF-16 units in the line's text before that place, clamped into
      // the line. An anchor on another line therefore reads as 0 or as the line's length.
      const std::int64_t at = query == Qt::ImCursorPosition ? selection_.caret : selection_.anchor;
      const std::int64_t inside = std::clamp(at, layout.start, layout.end) - layout.start;
      return static_cast<int>(field::text_from_bytes(std::string_view(bytes).substr(
                                                         0, static_cast<std::size_t>(inside)))
                                  .size());
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TextField::start_drag() {
  const field::selection dragged = selection_;
  // The selection check keeps a move already made by dropEvent within the field from being removed
  // a second time, because that move leaves a different selection.
  if (field::dragged_away(this, selected_bytes()) && selection_ == dragged)
    remove(dragged.start(), dragged.end(), field::edit_kind::other);
}

void TextField::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  // URLs are accepted here as well as text the field can take.
  if (data->hasUrls() || field::can_take(data)) event->acceptProposedAction();
}

void TextField::dragMoveEvent(QDragMoveEvent* event) {
  const QMimeData* data = event->mimeData();
  // A file drag is accepted without placing a drop caret.
  if (field::dropped_file(data)) {
    event->acceptProposedAction();
    return;
  }
  if (!field::can_take(data)) {
    event->ignore();
    return;
  }
  drop_caret_ = place_at(event->position().toPoint());
  const bool from_here = event->source() == this;
  // A drag from this field is refused over the inside of its own selection, though its edges are
  // accepted here.
  if (from_here && drop_caret_ > selection_.start() && drop_caret_ < selection_.end())
    event->ignore();
  else
    event->acceptProposedAction();
  viewport()->update();
}

void TextField::dragLeaveEvent(QDragLeaveEvent*) {
  // -1 hides the drop caret.
  drop_caret_ = -1;
  viewport()->update();
}

void TextField::dropEvent(QDropEvent* event) {
  drop_caret_ = -1;
  const QMimeData* data = event->mimeData();
  const std::int64_t at = place_at(event->position().toPoint());
  // A dropped file is handed on through the signal, not inserted.
  if (const std::optional<QString> file = field::dropped_file(data)) {
    event->acceptProposedAction();
    emit file_dropped(*file);
    return;
  }
  if (!field::can_take(data)) return;
  const bool move_here = event->source() == this && event->dropAction() == Qt::MoveAction;
  if (move_here) {
    const field::selection dragged = selection_;
    // Dropping on the dragged text, or on its edges, changes nothing.
    if (at >= dragged.start() && at <= dragged.end()) {
      event->ignore();
      return;
    }
    const std::string moved = selected_bytes();
    // The group is closed so that the removal and the insert form their own step.
    document_->close_undo_group();
    remove(dragged.start(), dragged.end(), field::edit_kind::other);
    // Removing the text moves later places back by its length. Dragged text at 5..9 dropped at 20
    // is inserted at 16.
    const std::int64_t to = at > dragged.end() ? at - (dragged.end() - dragged.start()) : at;
    selection_ = {to, to};
    document_->join_next_edit_to_last();  // a move is one undo step
    insert(moved, field::edit_kind::other);
    // The moved text ends up selected.
    selection_ = {to, to + static_cast<std::int64_t>(moved.size())};
    show_selection_change();
    // The drop is reported as a move. start_drag then finds the selection changed and removes
    // nothing more.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  // Any other takeable text is pasted at the drop place, and the field then takes focus.
  paste_from(data, at);
  event->acceptProposedAction();
  setFocus(Qt::MouseFocusReason);
}

}  // namespace mosuo
