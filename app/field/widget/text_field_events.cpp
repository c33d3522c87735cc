// The desktop's events turned into the editor's calls: keys, the mouse,
// input methods, drags and drops, the clipboard and the context menu; and
// what an input method asks of the field.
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

#include "widget/byte_transfer.hpp"
#include "widget/clipboard.hpp"
#include "widget/code_page.hpp"
#include "widget/field_texts.hpp"
#include "widget/key_bindings.hpp"
#include "widget/text_field.hpp"

namespace mosuo {
namespace {

using field::field_editor;

// The bytes of the selection an input method is given.
constexpr std::int64_t selection_read = 64 * 1024;

}  // namespace

void TextField::replace_bytes(std::int64_t from, std::int64_t to, std::string_view bytes) {
  // Every change goes through edit as a call on field_editor. This one hands the range and bytes
  // over as they are.
  edit([&](field_editor& editor) { editor.replace(from, to, bytes); });
}

void TextField::type(const QString& typed) {
  // The text is converted to bytes before the edit, and unmappable characters are reported after
  // it.
  const field::typed_bytes bytes = field::bytes_from_text(typed);
  edit([&](field_editor& editor) { editor.type(bytes.bytes); });
  tell_unmappable(bytes.unmappable);
}

void TextField::tell_unmappable(qsizetype count) {
  if (count == 0) return;
  QToolTip::showText(viewport()->mapToGlobal(caret_rect().bottomLeft()),
                     QString::fromUtf8(texts::unmappable_replaced).arg(count), this);
}

void TextField::undo() {
  edit([](field_editor& editor) { editor.undo(); });
}

void TextField::redo() {
  edit([](field_editor& editor) { editor.redo(); });
}

void TextField::copy() const {
  // Copy only reads the selection, so it makes no edit.
  if (selection().empty()) return;
  QApplication::clipboard()->setMimeData(field::mime_data_for(selected_bytes()).release());
}

void TextField::cut() {
  if (selection().empty()) return;
  // The copy comes first, while the selection still holds the bytes.
  copy();
  edit([](field_editor& editor) { editor.remove_selection(); });
}

void TextField::paste() {
  // nullopt makes the paste replace the current selection.
  paste_from(QApplication::clipboard()->mimeData(QClipboard::Clipboard), std::nullopt);
}

void TextField::paste_from(const QMimeData* data, std::optional<std::int64_t> at) {
  // Data the field cannot take does nothing. A place from a middle click or a drop is passed to
  // the editor's paste along with the bytes.
  if (!field::can_take(data)) return;
  const field::typed_bytes pasted = field::bytes_from(data);
  edit([&](field_editor& editor) { editor.paste(pasted.bytes, at); });
  tell_unmappable(pasted.unmappable);
}

void TextField::delete_selection() {
  edit([](field_editor& editor) { editor.remove_selection(); });
}

void TextField::select_all() {
  edit([](field_editor& editor) { editor.select_all(); });
}

// A page key scrolls the view by a page as well as the caret.
void TextField::keyPressEvent(QKeyEvent* event) {
  const std::optional<field::key_action> action = field::action_of(*event);
  // Keys with no action either type their text or are ignored, which leaves them to the parent.
  if (!action) {
    if (field::types_text(*event))
      type(event->text());
    else
      event->ignore();
    return;
  }
  // The page size is computed for every action because editor.act takes it. Page keys scroll the
  // view before the editor moves the caret.
  const int page = visible_lines();
  if (*action == field::key_action::page_up || *action == field::key_action::page_down) {
    const int direction = *action == field::key_action::page_up ? -1 : 1;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + direction * page);
  }
  const field::key_press key{*action, (event->modifiers() & Qt::ShiftModifier) != 0,
                             (event->modifiers() & Qt::ControlModifier) != 0};
  // outcome starts as done and is set inside the edit. Clipboard outcomes then run here, after the
  // edit, through the same methods the menu uses.
  field::key_outcome outcome = field::key_outcome::done;
  edit([&](field_editor& editor) { outcome = editor.act(key, page); });
  switch (outcome) {
    case field::key_outcome::done:
      break;
    case field::key_outcome::copy:
      copy();
      break;
    case field::key_outcome::cut:
      cut();
      break;
    case field::key_outcome::paste:
      paste();
      break;
    case field::key_outcome::for_the_window:
      // Ignoring the key lets Tab and the like reach the window.
      event->ignore();
      break;
  }
}

// Tab reaches the window's own handling; Ctrl+A and the clipboard keys are
// the field's even where a menu shortcut would take them.
bool TextField::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride &&
      field::takes_before_shortcuts(*static_cast<QKeyEvent*>(event))) {
    // Accepting the override makes the key arrive here as a key press, instead of triggering a
    // shortcut.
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
    // platform has one.
    if (clipboard->supportsSelection()) paste_from(clipboard->mimeData(QClipboard::Selection), at);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // The flag is set by a double click, so this press is the third.
  if (triple_click_ready_) {  // a third click selects the visual line
    triple_click_ready_ = false;
    edit([&](field_editor& editor) { editor.select_line_at(at); });
    return;
  }
  press_point_ = point;
  const field::selection selected = selection();
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  // A plain press inside the selection may start a drag, so the caret is left alone. If no drag
  // begins, it is placed on release.
  may_drag_ = !selected.empty() && at >= selected.start() && at < selected.end() && !extend;
  if (may_drag_) return;
  selecting_ = true;
  word_selecting_ = false;
  edit([&](field_editor& editor) { editor.place_caret(at, extend); });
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
  // After a double click, dragging extends the selection by whole words. Otherwise the caret
  // follows the pointer with the anchor kept.
  if (word_selecting_)
    edit([&](field_editor& editor) { editor.extend_by_words_to(at); });
  else
    edit([&](field_editor& editor) { editor.place_caret(at, true); });
}

void TextField::mouseReleaseEvent(QMouseEvent* event) {
  if (may_drag_ && event->button() == Qt::LeftButton) {
    may_drag_ = false;
    const std::int64_t at = place_at(event->position().toPoint());
    edit([&](field_editor& editor) { editor.place_caret(at, false); });
  }
  if (selecting_) {
    selecting_ = false;
    // The selection is offered to primary_ once, on release, rather than on each move.
    primary_.offer(selection(), document());
  }
  auto_scroll_.stop();
}

void TextField::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::int64_t at = place_at(event->position().toPoint());
  selecting_ = true;
  word_selecting_ = true;
  may_drag_ = false;
  triple_click_ready_ = true;
  // The third click is recognized while triple_click_ready_ is still set, within the double-click
  // interval.
  click_count_.start(QApplication::doubleClickInterval(), this);
  edit([&](field_editor& editor) { editor.select_word_at(at); });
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
    QAction* action = menu->addAction(QString::fromUtf8(caption), this, slot);
    action->setShortcut(key);
    action->setEnabled(enabled);
    return action;
  };
  const bool selected = !selection().empty();
  // Each item's enabled state is read when the menu is built.
  add(texts::field_menu_undo, QKeySequence::Undo, document().can_undo(), &TextField::undo);
  add(texts::field_menu_redo, QKeySequence::Redo, document().can_redo(), &TextField::redo);
  menu->addSeparator();
  add(texts::field_menu_cut, QKeySequence::Cut, selected, &TextField::cut);
  add(texts::field_menu_copy, QKeySequence::Copy, selected, &TextField::copy);
  add(texts::field_menu_paste, QKeySequence::Paste,
      field::can_take(QApplication::clipboard()->mimeData(QClipboard::Clipboard)),
      &TextField::paste);
  add(texts::field_menu_delete, QKeySequence::Delete, selected, &TextField::delete_selection);
  menu->addSeparator();
  add(texts::field_menu_select_all, QKeySequence::SelectAll, document().size() > 0,
      &TextField::select_all);
  return menu;
}

// The commit is the editor's; the pre-edit, with its cursor kept within it,
// is shown at the caret.
void TextField::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    // committed is not const because its bytes are moved into the commit. Its unmappable count is
    // still read afterwards, and the move leaves that count alone.
    field::typed_bytes committed = field::bytes_from_text(event->commitString());
    // The replacement start and length go to the editor as the input method gave them.
    const field::input_commit commit{std::move(committed.bytes), event->replacementStart(),
                                     event->replacementLength()};
    edit([&](field_editor& editor) { editor.commit(commit); });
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
  // This tells the input method to query the caret rectangle and text again.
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
      const field::selection selected = selection();
      const field::line_layout layout = field::lay_out_line(document(), caret_line());
      const std::string bytes = document().bytes().copy(layout.start, layout.end);
      if (query == Qt::ImSurroundingText) return field::text_from_bytes(bytes);
      if (query == Qt::ImCurrentSelection) {
        // The selection's start is enough for an input method; all of a
        // large one would be converted for every query.
        const std::int64_t end = std::min(
            selected.end(), editor_->place_from_outside(selected.start() + selection_read));
        return field::text_from_bytes(document().bytes().copy(selected.start(), end));
      }
      // A position is the count of UTF-16 units in the line's text before that place, clamped into
      // the line.
      const std::int64_t at = query == Qt::ImCursorPosition ? selected.caret : selected.anchor;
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
  const field::selection dragged = selection();
  // The selection is removed only if it is still the one that was dragged.
  if (field::dragged_away(this, selected_bytes()) && selection() == dragged)
    edit([](field_editor& editor) { editor.remove_selection(); });
}

void TextField::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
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
  const field::selection selected = selection();
  const bool from_here = event->source() == this;
  // A drag from this field is refused over the inside of its own selection, though its edges are
  // accepted here.
  if (from_here && drop_caret_ > selected.start() && drop_caret_ < selected.end())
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

// A file loads into the field; text dragged within the field moves, as one
// undo step; any other text is pasted where it drops.
void TextField::dropEvent(QDropEvent* event) {
  drop_caret_ = -1;
  const QMimeData* data = event->mimeData();
  const std::int64_t at = place_at(event->position().toPoint());
  if (const std::optional<QString> file = field::dropped_file(data)) {
    event->acceptProposedAction();
    // A dropped file is handed on through the signal, not inserted.
    emit file_dropped(*file);
    return;
  }
  if (!field::can_take(data)) return;
  if (event->source() == this && event->dropAction() == Qt::MoveAction) {
    bool moved = false;
    edit([&](field_editor& editor) { moved = editor.move_selection_to(at); });
    // When the editor reports that no move happened, the drop is ignored.
    if (!moved) {
      event->ignore();
      return;
    }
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
