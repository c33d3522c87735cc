// A text field's editing, without a widget: its document, the caret and the
// other end of the selection, the column that Up and Down keep, and every
// rule of editing: what each key does, words and lines, typing and pasting,
// an input method's commit, a text dragged to another place, undo and redo.
// It is the one boundary that places from outside cross (a screen reader's
// offsets, an input method's ranges, a drop, a caller's selection): each is
// clamped to the text or refused here, so that below it every place the
// model is given lies inside the text. The widget turns the desktop's events
// into calls of this and paints what it says.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/key_action.hpp"
#include "model/field_document.hpp"

namespace mosuo::field {

// An input method's commit as data: the bytes it puts in (already in the
// code page) in place of the selection and of the characters it names
// around the caret, counted from the caret as if the selection were gone
// already (as Qt's own fields take them).
struct input_commit {
  std::string bytes;
  std::int64_t replaced_from = 0;  // characters from the caret, before it when negative
  std::int64_t replaced_length = 0;
};

class field_editor {
 public:
  field_editor(const code_page_map& map, const advance_table& advances);

  const field_document& document() const { return document_; }
  selection selected() const { return selection_; }
  bool caret_at_line_end() const { return caret_at_line_end_; }
  // The visual line the caret is drawn on.
  std::int64_t caret_line() const;
  // Counts the changes of the bytes, so that a caller sees whether a call
  // changed them.
  std::uint64_t revision() const { return document_.revision(); }

  // What the widget says of its size and font, and of the lines wrapped on
  // another thread (field_document's).
  void set_width(advance width) { document_.set_width(width); }
  void rewrap() { document_.rewrap(); }
  bool poll_lines() { return document_.poll_lines(); }
  // Wraps the lines the widget is about to show, or a place it is asked
  // about, where they are not wrapped yet; and the places where the visual
  // line that holds a place from outside starts and ends.
  void wrap_lines(std::int64_t first, std::int64_t count);
  void wrap_place(std::int64_t at) { document_.wrap_place(at); }
  std::pair<std::int64_t, std::int64_t> line_around(std::int64_t at) {
    return document_.line_around(place_from_outside(at));
  }
  // Told before and after each change of the bytes (field_document's).
  void on_change(std::function<void()> before, std::function<void(const text_change&)> after) {
    document_.on_change(std::move(before), std::move(after));
  }

  // Whole values: a command's write (one undo step, the caret to the
  // start), and a write that keeps the caret and the selection beside the
  // same characters (the source field's normalisation).
  void write(indexed_text&& value);
  void write_in_place(indexed_text&& value);
  // The bytes as they are now, for another thread; no copy is made.
  piece_buffer snapshot() const { return document_.bytes(); }
  std::string selected_bytes() const;

  // Places from outside, clamped to caret places inside the text.
  std::int64_t place_from_outside(std::int64_t at) const;
  void set_selection(selection chosen);
  // Replaces the bytes between two places as one undoable edit, the caret
  // after them.
  void replace(std::int64_t from, std::int64_t to, std::string_view bytes);

  // What a key does; `page_lines` is how many visual lines a page is.
  key_outcome act(key_press key, std::int64_t page_lines);
  void type(std::string_view bytes);
  // The bytes of a paste or a drop, at the caret or at a place from
  // outside, as one undo step.
  void paste(std::string_view bytes, std::optional<std::int64_t> at = std::nullopt);
  void remove_selection();
  void select_all();
  void commit(const input_commit& commit);
  bool undo();
  bool redo();

  // The pointer: the caret to a place (extending the selection or not),
  // the word or the visual line at a place, a selection dragged by words
  // from the word it started at, and the selection moved to another place
  // (false where that place lies within it, which moves nothing).
  void place_caret(std::int64_t at, bool extend, bool at_line_end = false);
  void select_word_at(std::int64_t at);
  void extend_by_words_to(std::int64_t at);
  void select_line_at(std::int64_t at);
  bool move_selection_to(std::int64_t at);

 private:
  void insert(std::string_view bytes, edit_kind kind);
  void remove(std::int64_t from, std::int64_t to, edit_kind kind);
  // The selection after an edit: the caret where the edit put it.
  void edited(selection shown);
  void select(selection chosen);
  key_outcome erase(key_press key);
  void move_caret(key_press key, std::int64_t page_lines);
  void move_vertically(std::int64_t lines, bool extend);
  void collapse_or_move(std::int64_t to, std::int64_t edge, bool extend);

  field_document document_;
  selection selection_;
  bool caret_at_line_end_ = false;      // the caret sits at the end of a wrapped line
  std::optional<advance> preferred_x_;  // kept by Up, Down, PageUp and PageDown
  std::pair<std::int64_t, std::int64_t> anchored_word_{};  // where a selection by words started
};

}  // namespace mosuo::field
