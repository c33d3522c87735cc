// A field's text value as the field edits it: the bytes, the visual lines
// for the field's width, and the undo history, kept in step with each other.
// Every edit goes through here, so the index and the history never miss one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/advance_table.hpp"
#include "model/character_index.hpp"
#include "model/code_page_map.hpp"
#include "model/piece_buffer.hpp"
#include "model/stepping.hpp"
#include "model/undo_history.hpp"
#include "model/wrap_index.hpp"

namespace mosuo::field {

// The caret and the other end of the selection, as byte places.
struct selection {
  std::int64_t anchor = 0;
  std::int64_t caret = 0;
  std::int64_t start() const { return anchor < caret ? anchor : caret; }
  std::int64_t end() const { return anchor < caret ? caret : anchor; }
  bool empty() const { return anchor == caret; }
  bool operator==(const selection&) const = default;
};

// What an edit did to the bytes, for those who tell others of it (screen
// readers): `removed` bytes at `at` became `inserted` bytes. The first of the
// removed bytes are kept, enough to be read out; not all of a large text.
struct text_change {
  static constexpr std::int64_t head_length = 64 * 1024;
  std::int64_t at = 0;
  std::int64_t removed = 0;
  std::int64_t inserted = 0;
  std::string removed_head;  // at most `head_length` bytes
};

class field_document {
 public:
  field_document(const code_page_map& map, const advance_table& advances,
                 std::int64_t undo_bound = undo_history::default_bound);

  const piece_buffer& bytes() const { return bytes_; }
  std::int64_t size() const { return bytes_.size(); }
  const code_page_map& map() const { return map_; }
  const advance_table& advances() const { return advances_; }
  const wrap_index& lines() const { return lines_; }
  // Character offsets, as screen readers count them.
  std::int64_t character_count() const { return characters_.count(); }
  std::int64_t offset_of(std::int64_t place) const { return characters_.offset_of(text(), place); }
  std::int64_t place_of(std::int64_t offset) const { return characters_.place_of(text(), offset); }
  // Stepping that starts from the visual line's start, where that line is
  // wrapped, else from the nearest mark of the character offsets.
  text_ref text() const;
  // Stepping that starts from the nearest mark of the character offsets: for
  // a place anywhere, where finding its visual line might wrap lines first.
  text_ref text_anywhere() const;

  // Lines are wrapped again for the new width, the first at once and the
  // rest on another thread, as for a new value.
  void set_width(advance width);
  // Wraps every line again, after the advances changed.
  void rewrap() { lines_.restart(bytes_); }
  // Takes in the lines wrapped on the other thread (see wrap_index::poll).
  bool poll_lines();
  // Wraps a line, or the line of a place, where they are not known yet, so
  // that lines() answers exactly there (see wrap_index).
  void wrap_line(std::int64_t line) { lines_.wrap_line(line); }
  void wrap_place(std::int64_t at) { lines_.wrap_place(at); }
  // The places where the visual line that holds `at` starts and ends,
  // wrapped first.
  std::pair<std::int64_t, std::int64_t> line_around(std::int64_t at);

  std::string value() const { return bytes_.value(); }
  // A new whole value, as a command writes it or a file loads, moved in
  // without a copy: one step of the undo history, which keeps the old value
  // when it is within the history's bound.
  void assign(std::string&& value, selection before);
  // The same with the value's index of offsets, made where the value was.
  void assign(indexed_text&& value, selection before);
  // Replaces `removed` bytes at `at` by `inserted`.
  void replace(std::int64_t at, std::int64_t removed, std::string_view inserted, edit_kind kind,
               selection before);

  bool can_undo() const { return history_.can_undo(); }
  bool can_redo() const { return history_.can_redo(); }
  // The selection to show afterwards; nothing when there was nothing to do.
  std::optional<selection> undo();
  std::optional<selection> redo();
  // The next edit starts an undo step of its own.
  void close_undo_group() { history_.close_group(); }
  // The next edit is undone and redone together with the last one.
  void join_next_edit_to_last() { join_next_ = true; }
  const undo_history& history() const { return history_; }
  // Counts the changes of the bytes.
  std::uint64_t revision() const { return revision_; }

  // `before` is called before an edit, undo or redo changes the bytes;
  // `after` after each change, once the lines are up to date (an undo or redo
  // of a step that goes with another makes two changes).
  void on_change(std::function<void()> before, std::function<void(const text_change&)> after) {
    before_ = std::move(before);
    listener_ = std::move(after);
  }

  // Bytes held for the text beyond the value itself: the list of pieces,
  // bytes no piece shows, and the index.
  std::int64_t overhead() const {
    return bytes_.overhead() + lines_.memory() + characters_.memory();
  }

 private:
  // Puts `inserted` in place of `removed` bytes at `at` and gives back what
  // was there: nothing when it is more than the history keeps.
  std::string swap_bytes(std::int64_t at, std::int64_t removed, std::string&& inserted);
  // What replacing `removed` bytes at `at` by `inserted` bytes does, told
  // before the bytes change.
  text_change change_at(std::int64_t at, std::int64_t removed, std::int64_t inserted) const;
  // Puts a whole value in, the old one out.
  void replace_whole(indexed_text&& value);
  // Puts `inserted` in place of `removed` bytes at `at`, the lines and the
  // offsets kept up to date.
  void replace_bytes(std::int64_t at, std::int64_t removed, std::string_view inserted);

  const code_page_map& map_;
  const advance_table& advances_;
  piece_buffer bytes_;
  wrap_index lines_;
  character_index characters_;
  undo_history history_;
  bool typed_space_last_ = false;
  bool join_next_ = false;
  std::uint64_t revision_ = 0;
  std::function<void()> before_;
  std::function<void(const text_change&)> listener_;
};

}  // namespace mosuo::field
