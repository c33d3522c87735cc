// A multi-line text field whose document is a text value itself: GBK bytes in
// a piece buffer. It converts and draws only the visual lines on screen, and
// wraps a new text's first lines at once and the rest on another thread, so
// a text of a gigabyte, or a line that long, shows, scrolls and edits like a
// short one. Reading it is a copy of its bytes (or a snapshot that shares
// them, for another thread), writing it a move.
// Every rule of editing is its editor's (editor/field_editor.hpp); the
// widget turns the desktop's events into the editor's calls (the keys, the
// mouse, input methods, drops and the clipboard: text_field_events.cpp),
// paints what the editor holds (text_field_painting.cpp), and keeps the
// caret in view (text_field.cpp).
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <memory>
#include <optional>
#include <string>

#include "editor/field_editor.hpp"
#include "model/advance_table.hpp"
#include "model/line_layout.hpp"
#include "model/text_snapshot.hpp"
#include "widget/byte_transfer.hpp"
#include "widget/drawn_text.hpp"
#include "widget/key_bindings.hpp"

class QMenu;
class QMimeData;

namespace mosuo {

class TextField : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TextField(QWidget* parent = nullptr);
  ~TextField() override;

  // A copy of the bytes.
  std::string value() const { return editor_->document().value(); }
  // The bytes as they are now, for another thread to read while the field
  // goes on: no copy of them is made (see text_snapshot).
  field::text_snapshot snapshot() const { return field::text_snapshot(editor_->snapshot()); }
  bool empty() const { return editor_->document().size() == 0; }
  // A command's write: the value is moved in as one undoable step; the caret
  // goes to the start and the view to the top.
  void write(field::indexed_text&& value);
  void write(std::string&& value) { write(indexed(std::move(value))); }
  // Replaces the value keeping the caret, the selection and the scroll
  // position as far as the new value allows (one undoable step too).
  void write_in_place(field::indexed_text&& value);
  void write_in_place(std::string&& value) { write_in_place(indexed(std::move(value))); }
  // A value with its index of character offsets, made on the thread that
  // computes it, so that writing it costs the window no walk through it; the
  // watch is told of each step.
  static field::indexed_text indexed(std::string&& value, work_watch* watch = nullptr);

  const field::field_document& document() const { return editor_->document(); }
  field::selection selection() const { return editor_->selected(); }
  // The places these take come from outside the field (a screen reader, the
  // window, a test): each is clamped to the text and moved back to the caret
  // place at or before it (model/outside_places.hpp).
  void set_selection(field::selection selected);
  std::string selected_bytes() const;

  // Whether the text may have changed since the last mark_unchanged().
  bool changed_since_mark() const { return changed_since_mark_; }
  void mark_unchanged() { changed_since_mark_ = false; }

  // The visual line the caret is drawn on (wrapped first where it is not
  // yet) and the first one shown.
  std::int64_t caret_line() const;
  std::int64_t top_line() const;
  int line_height() const { return line_height_; }
  // Where the caret is drawn, in viewport coordinates.
  QRect caret_rect() const;
  // The byte place nearest to a point of the viewport, its line wrapped.
  std::int64_t place_at(QPoint point) const;
  // Where the character at `at` is drawn, in viewport coordinates; empty
  // when its line is not on screen.
  QRect character_rect(std::int64_t at) const;
  // Scrolls so that the line holding `at` is on screen.
  void scroll_to(std::int64_t at);
  // Replaces bytes [from, to) as one undoable edit, the caret after them.
  void replace_bytes(std::int64_t from, std::int64_t to, std::string_view bytes);
  QString preedit() const { return preedit_; }
  // A place from outside (a screen reader's), clamped to a caret place, and
  // the places where the visual line that holds it starts and ends.
  std::int64_t place_from_outside(std::int64_t at) const { return editor_->place_from_outside(at); }
  std::pair<std::int64_t, std::int64_t> line_around(std::int64_t at) {
    return editor_->line_around(at);
  }

  // The context menu: undo, redo, cut, copy, paste, delete, select all.
  QMenu* createStandardContextMenu();
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 public slots:
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();
  void delete_selection();
  void select_all();

 signals:
  void focus_lost(Qt::FocusReason reason);
  // A file dropped from a file manager, to be loaded into this field.
  void file_dropped(const QString& path);
  void selection_changed();
  void text_changed();
  // Each change of the bytes, as it happens (an undo may make two).
  void bytes_replaced(const mosuo::field::text_change& change);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int visible_lines() const;
  qreal line_top(std::int64_t line) const;

  void update_fonts();
  // The range from the count of lines; while it is estimated, lines wrapped
  // on the other thread are taken in until every line is known.
  void update_scroll_range();
  void take_wrapped_lines();
  void ensure_caret_visible();
  // Runs an editor call, then shows what it changed: the change of the bytes
  // told and the scroll range kept up, the caret brought into view.
  template <class Call>
  void edit(Call&& call) {
    const std::uint64_t revision = editor_->revision();
    call(*editor_);
    if (editor_->revision() != revision) after_edit();
    show_selection_change();
  }
  // After the bytes changed: the change is told and the scroll range kept up.
  void after_edit();
  void show_selection_change();

  void type(const QString& typed);
  // Says at the caret how many characters became "?", if any.
  void tell_unmappable(qsizetype count);
  void paste_from(const QMimeData* data, std::optional<std::int64_t> at);
  void start_drag();

  // Painting: one visual line, its selection and its pre-edit.
  void paint_line(QPainter& painter, const field::line_layout& layout, bool with_preedit) const;

  std::unique_ptr<field::advance_table> advances_;
  std::unique_ptr<field::field_editor> editor_;
  bool changed_since_mark_ = true;

  QFont text_font_;
  field::mark_painter marks_;
  int line_height_ = 16;
  int ascent_ = 12;
  static constexpr int margin = 4;

  bool caret_shown_ = true;
  QBasicTimer blink_;
  QBasicTimer auto_scroll_;
  QBasicTimer click_count_;
  QBasicTimer wrapping_;
  bool selecting_ = false;       // a left button drag selects
  bool word_selecting_ = false;  // after a double click, by words
  bool triple_click_ready_ = false;
  QPoint press_point_;
  bool may_drag_ = false;  // a press inside the selection may start a drag
  QPoint last_mouse_;
  std::int64_t drop_caret_ = -1;
  QString preedit_;
  int preedit_cursor_ = 0;
  field::primary_selection primary_{this};
};

}  // namespace mosuo
