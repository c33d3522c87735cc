#include "widget/field_accessible.hpp"

#include <QAccessibleEditableTextInterface>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <utility>  // exchange, pair
#include <vector>

#include "model/word_bounds.hpp"
#include "widget/code_page.hpp"
#include "widget/text_field.hpp"

namespace mosuo {
namespace {

int to_int(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

// A paragraph runs from a line feed to the next. Where there is none within
// `paragraph_reach` bytes of the place, the paragraph is cut at a visual
// line's start or end there: a line of hundreds of megabytes is answered a
// piece at a time, never searched or converted whole.
constexpr std::int64_t paragraph_reach = 64 * 1024;
// A word longer than that on either side is cut there, too.
constexpr std::int64_t word_reach = paragraph_reach;
// Of a larger text an answer gives this many bytes from its start (a bounded
// paragraph fits): a screen reader reads around the caret, and a gigabyte
// converted on the window's thread would stop the window and the screen
// reader with it.
constexpr std::int64_t answer_reach = 4 * paragraph_reach;

std::pair<std::int64_t, std::int64_t> paragraph_around(TextField& field, std::int64_t at) {
  const field::piece_buffer& bytes = field.document().bytes();
  const std::int64_t size = bytes.size();
  std::int64_t start = at;
  const std::int64_t low = std::max<std::int64_t>(0, at - paragraph_reach);
  while (start > low && bytes[start - 1] != '\n') --start;
  if (start > 0 && bytes[start - 1] != '\n') start = field.line_around(start).first;
  std::int64_t end = at;
  const std::int64_t high = std::min(size, at + paragraph_reach);
  while (end < high && bytes[end] != '\n') ++end;
  if (end < size && bytes[end] == '\n')
    ++end;  // the line feed ends its paragraph
  else if (end < size)
    end = field.line_around(end).second;
  return {start, end};
}

class FieldAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
 public:
  explicit FieldAccessible(TextField* field)
      : QAccessibleWidget(field, QAccessible::EditableText), reported_(field->selection()) {
    QObject::connect(field, &TextField::bytes_replaced, field,
                     [this](const field::text_change& change) { replaced(change); });
    QObject::connect(field, &TextField::selection_changed, field, [this] { selection_moved(); });
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return text_between(0, answer_end(0, document().size()));
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
    field()->replace_bytes(0, field()->document().size(), field::bytes_from_text(text).bytes);
  }

  // Text interface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const field::selection selected = field()->selection();
    if (index != 0 || selected.empty()) return;
    *start = offset(selected.start());
    *end = offset(selected.end());
  }
  int selectionCount() const override { return field()->selection().empty() ? 0 : 1; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0)
      field()->set_selection({field()->selection().caret, field()->selection().caret});
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    field()->set_selection({place(start), place(end)});
  }
  int cursorPosition() const override { return offset(field()->selection().caret); }
  void setCursorPosition(int position) override {
    const std::int64_t at = place(position);
    field()->set_selection({at, at});
  }
  QString text(int start, int end) const override {
    if (end < start) return {};
    const std::int64_t from = place(start);
    return text_between(from, answer_end(from, place(end)));
  }
  int characterCount() const override { return to_int(document().character_count()); }
  QRect characterRect(int position) const override {
    const QRect rect = field()->character_rect(place(position));
    if (rect.isEmpty()) return {};
    return QRect(field()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inside = field()->viewport()->mapFromGlobal(point);
    if (!field()->viewport()->rect().contains(inside)) return -1;
    return offset(field()->place_at(inside));
  }
  void scrollToSubstring(int start, int) override { field()->scroll_to(place(start)); }
  // The whole text is one run without attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
  QString textAtOffset(int position, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    const auto [from, to] = unit_around(place(position), boundary);
    return answer(from, to, start, end);
  }
  QString textBeforeOffset(int position, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    const auto [from, to] = unit_around(place(position), boundary);
    if (from == 0) return answer(0, 0, start, end);
    const auto before =
        unit_around(field::previous_step(field()->document().text_anywhere(), from), boundary);
    return answer(before.first, before.second, start, end);
  }
  QString textAfterOffset(int position, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    const auto [from, to] = unit_around(place(position), boundary);
    const std::int64_t size = field()->document().size();
    if (to >= size) return answer(size, size, start, end);
    const auto after = unit_around(to, boundary);
    return answer(after.first, after.second, start, end);
  }

  // Editable-text interface: each change is one undoable edit.
  void deleteText(int start, int end) override {
    field()->replace_bytes(place(start), place(end), {});
  }
  void insertText(int position, const QString& text) override {
    const std::int64_t at = place(position);
    field()->replace_bytes(at, at, field::bytes_from_text(text).bytes);
  }
  void replaceText(int start, int end, const QString& text) override {
    field()->replace_bytes(place(start), place(end), field::bytes_from_text(text).bytes);
  }

 private:
  TextField* field() const { return static_cast<TextField*>(widget()); }
  const field::field_document& document() const { return field()->document(); }
  // A character offset at a place, as the interface counts: in an int.
  int offset(std::int64_t place) const { return to_int(document().offset_of(place)); }
  // The caret place at an offset, any offset.
  std::int64_t place(int offset) const { return document().place_of(offset); }
  // Where an answer from `from` that would run to `to` ends.
  std::int64_t answer_end(std::int64_t from, std::int64_t to) const {
    if (to - from <= answer_reach) return to;
    return field()->place_from_outside(from + answer_reach);
  }
  QString text_between(std::int64_t from, std::int64_t to) const {
    return field::text_from_bytes(document().bytes().copy(from, to));
  }

  // Screen readers hear each change in characters, with the text removed and
  // inserted; of a large text only its start, which is what is read out.
  void replaced(const field::text_change& change) {
    if (!QAccessible::isActive()) return;
    const int position = offset(change.at);
    const field::piece_buffer& bytes = field()->document().bytes();
    const QString inserted = field::text_from_bytes(bytes.copy(
        change.at, change.at + std::min(change.inserted, field::text_change::head_length)));
    const QString removed = field::text_from_bytes(change.removed_head);
    if (change.removed == 0) {
      QAccessibleTextInsertEvent event(field(), position, inserted);
      QAccessible::updateAccessibility(&event);
    } else if (change.inserted == 0) {
      QAccessibleTextRemoveEvent event(field(), position, removed);
      QAccessible::updateAccessibility(&event);
    } else {
      QAccessibleTextUpdateEvent event(field(), position, removed, inserted);
      QAccessible::updateAccessibility(&event);
    }
  }

  // The caret's place after every move, and the selection when it changed.
  void selection_moved() {
    const field::selection now = field()->selection();
    const field::selection before = std::exchange(reported_, now);
    if (!QAccessible::isActive()) return;
    const int caret = offset(now.caret);
    if (!(now.empty() && before.empty()) &&
        (now.start() != before.start() || now.end() != before.end())) {
      QAccessibleTextSelectionEvent selected(field(), offset(now.start()), offset(now.end()));
      selected.setCursorPosition(caret);
      QAccessible::updateAccessibility(&selected);
    }
    QAccessibleTextCursorEvent moved(field(), caret);
    QAccessible::updateAccessibility(&moved);
  }

  QString answer(std::int64_t from, std::int64_t to, int* start, int* end) const {
    to = answer_end(from, to);
    *start = offset(from);
    *end = offset(to);
    return text_between(from, to);
  }

  // The character, word, line or paragraph holding the place `at`.
  std::pair<std::int64_t, std::int64_t> unit_around(std::int64_t at,
                                                    QAccessible::TextBoundaryType boundary) const {
    const field::field_document& document = field()->document();
    const std::int64_t size = document.size();
    const field::text_ref text = document.text_anywhere();
    switch (boundary) {
      case QAccessible::CharBoundary:
        return {at, at < size ? field::next_step(text, at) : size};
      case QAccessible::WordBoundary:
        return field::word_around(text, at, word_reach);
      case QAccessible::LineBoundary:
        return field()->line_around(at);
      case QAccessible::SentenceBoundary:
      case QAccessible::ParagraphBoundary:
        return paragraph_around(*field(), at);
      case QAccessible::NoBoundary:
        break;
    }
    return {0, size};
  }

  field::selection reported_;  // the selection screen readers last heard of
};

}  // namespace

QAccessibleInterface* field_accessible_factory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("mosuo::TextField") && object && object->isWidgetType())
    return new FieldAccessible(static_cast<TextField*>(object));
  return nullptr;
}

}  // namespace mosuo
