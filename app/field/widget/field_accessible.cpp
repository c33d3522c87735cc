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

// Character offsets, as accessibility counts them (one a caret step: each
// step is one UTF-16 unit of the field's text), to and from byte places,
// through marks at least 16 KiB apart. The marks are made as far as a
// question needs; an edit keeps those before it and moves those after it
// once stepping through the new bytes lands on one of them again.
class character_offsets {
 public:
  explicit character_offsets(const field::field_document& document) : document_(document) {}

  // The character boundaries before a place depend only on the bytes up to
  // it, so the marks before the edit hold. After it, an old mark that
  // stepping through the new bytes lands on is a boundary in both texts, and
  // from there on both step alike: that mark and the later ones only move.
  void edited(const field::text_change& change) {
    const auto after =
        std::lower_bound(marks_.begin() + 1, marks_.end(), change.at,
                         [](const entry& e, std::int64_t place) { return e.place < place; });
    std::vector<entry> old(after, marks_.end());
    marks_.erase(after, marks_.end());
    const bool was_complete = std::exchange(complete_, false);
    std::erase_if(old, [&](const entry& e) { return e.place < change.at + change.removed; });
    const std::int64_t shift = change.inserted - change.removed;
    const field::text_ref text{document_.bytes(), document_.map()};
    std::int64_t at = marks_.back().place;
    std::int64_t offset = marks_.back().offset;
    for (auto mark = old.begin(); mark != old.end(); ++mark) {
      const std::int64_t target = mark->place + shift;
      while (at < target) {
        at = field::next_step(text, at);
        ++offset;
        if (at - marks_.back().place >= spacing) marks_.push_back({at, offset});
      }
      if (at != target) continue;
      const std::int64_t moved = offset - mark->offset;
      for (; mark != old.end(); ++mark)
        if (mark->place + shift > marks_.back().place)
          marks_.push_back({mark->place + shift, mark->offset + moved});
      if (was_complete) {
        complete_ = true;
        total_ += moved;
      }
      return;
    }
  }

  std::int64_t count() {
    extend([](std::int64_t, std::int64_t) { return false; });
    return total_;
  }
  std::int64_t offset_of(std::int64_t place) {
    extend([&](std::int64_t at, std::int64_t) { return at > place; });
    const auto mark =
        std::prev(std::upper_bound(marks_.begin(), marks_.end(), place,
                                   [](std::int64_t p, const entry& e) { return p < e.place; }));
    std::int64_t at = mark->place;
    std::int64_t offset = mark->offset;
    const field::text_ref text = document_.text();
    while (at < place && at < document_.size()) {
      at = field::next_step(text, at);
      ++offset;
    }
    return offset;
  }
  std::int64_t place_of(std::int64_t offset) {
    extend([&](std::int64_t, std::int64_t reached) { return reached > offset; });
    if (complete_) offset = std::min(offset, total_);
    offset = std::max<std::int64_t>(offset, 0);
    const auto mark =
        std::prev(std::upper_bound(marks_.begin(), marks_.end(), offset,
                                   [](std::int64_t o, const entry& e) { return o < e.offset; }));
    std::int64_t at = mark->place;
    const field::text_ref text = document_.text();
    for (std::int64_t k = mark->offset; k < offset && at < document_.size(); ++k)
      at = field::next_step(text, at);
    return at;
  }

 private:
  struct entry {
    std::int64_t place;
    std::int64_t offset;
  };
  static constexpr std::int64_t spacing = 16 * 1024;

  // Steps on from the last mark, leaving one every `spacing` bytes, until
  // `enough` says so of a new mark or the text ends (then the count is known).
  template <class Enough>
  void extend(Enough enough) {
    if (complete_) return;
    const field::text_ref text{document_.bytes(), document_.map()};
    const std::int64_t size = document_.size();
    std::int64_t at = marks_.back().place;
    std::int64_t offset = marks_.back().offset;
    if (enough(at, offset)) return;
    while (at < size) {
      at = field::next_step(text, at);
      ++offset;
      if (at - marks_.back().place >= spacing) {
        marks_.push_back({at, offset});
        if (enough(at, offset)) return;
      }
    }
    total_ = offset;
    complete_ = true;
  }

  const field::field_document& document_;
  std::vector<entry> marks_{{0, 0}};
  bool complete_ = false;  // the marks reach the text's end and `total_` holds
  std::int64_t total_ = 0;
};

int to_int(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

// A paragraph runs from a line feed to the next. Where there is none within
// `paragraph_reach` bytes of the place, the paragraph is cut at a visual
// line's start or end there: a line of hundreds of megabytes is answered a
// piece at a time, never searched or converted whole.
constexpr std::int64_t paragraph_reach = 64 * 1024;

std::pair<std::int64_t, std::int64_t> paragraph_around(const field::field_document& document,
                                                       std::int64_t at) {
  const field::piece_buffer& bytes = document.bytes();
  const field::wrap_index& lines = document.lines();
  const std::int64_t size = document.size();
  std::int64_t start = at;
  const std::int64_t low = std::max<std::int64_t>(0, at - paragraph_reach);
  while (start > low && bytes[start - 1] != '\n') --start;
  if (start > 0 && bytes[start - 1] != '\n') start = lines.line_start(lines.line_of(start));
  std::int64_t end = at;
  const std::int64_t high = std::min(size, at + paragraph_reach);
  while (end < high && bytes[end] != '\n') ++end;
  if (end < size && bytes[end] == '\n')
    ++end;  // the line feed ends its paragraph
  else if (end < size)
    end = lines.line_end(lines.line_of(end), size);
  return {start, end};
}

class FieldAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
 public:
  explicit FieldAccessible(TextField* field)
      : QAccessibleWidget(field, QAccessible::EditableText),
        offsets_(field->document()),
        reported_(field->selection()) {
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
    if (kind == QAccessible::Value) return field::text_from_bytes(field()->value());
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
    field()->set_selection({offsets_.place_of(start), offsets_.place_of(end)});
  }
  int cursorPosition() const override { return offset(field()->selection().caret); }
  void setCursorPosition(int position) override {
    const std::int64_t at = offsets_.place_of(position);
    field()->set_selection({at, at});
  }
  QString text(int start, int end) const override {
    if (end < start) return {};
    return field::text_from_bytes(
        field()->document().bytes().copy(offsets_.place_of(start), offsets_.place_of(end)));
  }
  int characterCount() const override { return to_int(offsets_.count()); }
  QRect characterRect(int position) const override {
    const QRect rect = field()->character_rect(offsets_.place_of(position));
    if (rect.isEmpty()) return {};
    return QRect(field()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inside = field()->viewport()->mapFromGlobal(point);
    if (!field()->viewport()->rect().contains(inside)) return -1;
    return offset(field()->place_at(inside));
  }
  void scrollToSubstring(int start, int) override { field()->scroll_to(offsets_.place_of(start)); }
  QString attributes(int position, int* start, int* end) const override {
    *start = *end = position;
    return {};
  }
  QString textAtOffset(int position, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    const auto [from, to] = unit_around(offsets_.place_of(position), boundary);
    return answer(from, to, start, end);
  }
  QString textBeforeOffset(int position, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    const auto [from, to] = unit_around(offsets_.place_of(position), boundary);
    if (from == 0) return answer(0, 0, start, end);
    const auto before =
        unit_around(field::previous_step(field()->document().text(), from), boundary);
    return answer(before.first, before.second, start, end);
  }
  QString textAfterOffset(int position, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    const auto [from, to] = unit_around(offsets_.place_of(position), boundary);
    const std::int64_t size = field()->document().size();
    if (to >= size) return answer(size, size, start, end);
    const auto after = unit_around(to, boundary);
    return answer(after.first, after.second, start, end);
  }

  // Editable-text interface: each change is one undoable edit.
  void deleteText(int start, int end) override {
    field()->replace_bytes(offsets_.place_of(start), offsets_.place_of(end), {});
  }
  void insertText(int position, const QString& text) override {
    const std::int64_t at = offsets_.place_of(position);
    field()->replace_bytes(at, at, field::bytes_from_text(text).bytes);
  }
  void replaceText(int start, int end, const QString& text) override {
    field()->replace_bytes(offsets_.place_of(start), offsets_.place_of(end),
                           field::bytes_from_text(text).bytes);
  }

 private:
  TextField* field() const { return static_cast<TextField*>(widget()); }
  // A character offset at a place, as the interface counts: in an int.
  int offset(std::int64_t place) const { return to_int(offsets_.offset_of(place)); }

  // Screen readers hear each change in characters, with the text removed and
  // inserted; of a large text only its start, which is what is read out.
  void replaced(const field::text_change& change) {
    offsets_.edited(change);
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
    *start = offset(from);
    *end = offset(to);
    return field::text_from_bytes(field()->document().bytes().copy(from, to));
  }

  // The character, word, line or paragraph holding the place `at`.
  std::pair<std::int64_t, std::int64_t> unit_around(std::int64_t at,
                                                    QAccessible::TextBoundaryType boundary) const {
    const field::field_document& document = field()->document();
    const std::int64_t size = document.size();
    const field::text_ref text = document.text();
    switch (boundary) {
      case QAccessible::CharBoundary:
        return {at, at < size ? field::next_step(text, at) : size};
      case QAccessible::WordBoundary:
        return field::word_around(text, at);
      case QAccessible::LineBoundary: {
        const std::int64_t line = document.lines().line_of(at);
        return {document.lines().line_start(line), document.lines().line_end(line, size)};
      }
      case QAccessible::SentenceBoundary:
      case QAccessible::ParagraphBoundary:
        return paragraph_around(document, at);
      case QAccessible::NoBoundary:
        break;
    }
    return {0, size};
  }

  mutable character_offsets offsets_;
  field::selection reported_;  // the selection screen readers last heard of
};

}  // namespace

QAccessibleInterface* field_accessible_factory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("mosuo::TextField") && object && object->isWidgetType())
    return new FieldAccessible(static_cast<TextField*>(object));
  return nullptr;
}

}  // namespace mosuo
