#include "editor/field_editor.hpp"

#include <algorithm>

#include "model/line_layout.hpp"
#include "model/outside_places.hpp"
#include "model/word_bounds.hpp"
#include "model/write_mapping.hpp"

namespace mosuo::field {

field_editor::field_editor(const code_page_map& map, const advance_table& advances)
    : document_(map, advances) {}

std::int64_t field_editor::caret_line() const {
  return caret_line_of(document_, selection_.caret, caret_at_line_end_);
}

void field_editor::write(indexed_text&& value) {
  document_.assign(std::move(value), selection_);
  edited({});
}

void field_editor::write_in_place(indexed_text&& value) {
  piece_buffer written;
  written.assign(std::move(value.bytes));
  const selection kept =
      map_through_write(document_.text(), {written, document_.map()}, selection_);
  document_.assign({written.take(), std::move(value.characters)}, selection_);
  select(kept);
}

// The view's lines are consecutive: the island wrapped for the first holds
// the rest.
void field_editor::wrap_lines(std::int64_t first, std::int64_t count) {
  for (std::int64_t line = first; line < first + count; ++line) document_.wrap_line(line);
}

std::string field_editor::selected_bytes() const {
  return document_.bytes().copy(selection_.start(), selection_.end());
}

std::int64_t field_editor::place_from_outside(std::int64_t at) const {
  return caret_place_at_or_before(document_.text_anywhere(), at);
}

void field_editor::set_selection(selection chosen) {
  select(caret_places(document_.text_anywhere(), chosen));
  document_.close_undo_group();
}

void field_editor::replace(std::int64_t from, std::int64_t to, std::string_view bytes) {
  from = place_from_outside(from);
  to = std::max(from, place_from_outside(to));
  document_.close_undo_group();
  selection_ = {from, to};
  insert(bytes, edit_kind::other);
}

void field_editor::insert(std::string_view bytes, edit_kind kind) {
  if (bytes.empty() && selection_.empty()) return;
  const std::int64_t at = selection_.start();
  document_.replace(at, selection_.end() - at, bytes, kind, selection_);
  const std::int64_t caret = at + static_cast<std::int64_t>(bytes.size());
  edited({caret, caret});
}

void field_editor::remove(std::int64_t from, std::int64_t to, edit_kind kind) {
  if (to <= from) return;
  document_.replace(from, to - from, {}, kind, selection_);
  edited({from, from});
}

void field_editor::edited(selection shown) {
  select(shown);
}

// The caret's line is kept wrapped, for the widget that paints it and the
// key that moves it next.
void field_editor::select(selection chosen) {
  selection_ = chosen;
  caret_at_line_end_ = false;
  preferred_x_.reset();
  document_.wrap_place(selection_.caret);
}

void field_editor::type(std::string_view bytes) {
  insert(bytes, edit_kind::typing);
}

void field_editor::paste(std::string_view bytes, std::optional<std::int64_t> at) {
  if (at) {
    const std::int64_t place = place_from_outside(*at);
    selection_ = {place, place};
  }
  document_.close_undo_group();
  insert(bytes, edit_kind::other);
  document_.close_undo_group();
}

void field_editor::remove_selection() {
  remove(selection_.start(), selection_.end(), edit_kind::other);
}

void field_editor::select_all() {
  select({0, document_.size()});
}

bool field_editor::undo() {
  const std::optional<selection> shown = document_.undo();
  if (shown) edited(*shown);
  return shown.has_value();
}

bool field_editor::redo() {
  const std::optional<selection> shown = document_.redo();
  if (shown) edited(*shown);
  return shown.has_value();
}

void field_editor::place_caret(std::int64_t to, bool extend, bool at_line_end) {
  if (!extend && selection_.caret != to) document_.close_undo_group();
  selection_.caret = std::clamp<std::int64_t>(to, 0, document_.size());
  if (!extend) selection_.anchor = selection_.caret;
  caret_at_line_end_ = at_line_end;
  preferred_x_.reset();
  document_.wrap_place(selection_.caret);
}

void field_editor::collapse_or_move(std::int64_t to, std::int64_t edge, bool extend) {
  place_caret(!extend && !selection_.empty() ? edge : to, extend);
}

// Past a wrapped line's end the caret stays at that end; from the first
// line up, or the last down, it goes to the text's start or end.
void field_editor::move_vertically(std::int64_t lines, bool extend) {
  const std::int64_t from = caret_line();
  if (!preferred_x_) preferred_x_ = lay_out_line(document_, from).x_of(selection_.caret);
  const std::int64_t count = document_.lines().line_count();
  const std::int64_t line = std::clamp<std::int64_t>(from + lines, 0, count - 1);
  document_.wrap_line(line);
  const line_layout layout = lay_out_line(document_, line);
  std::int64_t to = layout.place_at(*preferred_x_);
  const bool at_end = to == layout.end && !layout.ends_with_break && line + 1 < count;
  if (lines < 0 && from == 0) to = 0;
  if (lines > 0 && from == count - 1) to = document_.size();
  const advance kept = *preferred_x_;
  place_caret(to, extend, at_end);
  preferred_x_ = kept;
}

// Each action from the caret's place and the selection; the clipboard's and
// the window's are left to the widget.
key_outcome field_editor::act(key_press key, std::int64_t page_lines) {
  // an island wrapped for the view may have taken the caret's line
  document_.wrap_place(selection_.caret);
  switch (key.action) {
    case key_action::undo:
      undo();
      return key_outcome::done;
    case key_action::redo:
      redo();
      return key_outcome::done;
    case key_action::copy:
      return key_outcome::copy;
    case key_action::cut:
      return key_outcome::cut;
    case key_action::paste:
      return key_outcome::paste;
    case key_action::select_all:
      select_all();
      return key_outcome::done;
    case key_action::backspace:
    case key_action::delete_forward:
      return erase(key);
    case key_action::insert:
      if (key.shift && !key.control) return key_outcome::paste;
      if (key.control && !key.shift) return key_outcome::copy;
      return key_outcome::done;
    case key_action::new_line:
      insert(key.shift ? "\n" : "\r\n", edit_kind::typing);
      return key_outcome::done;
    case key_action::next_field:
      return key_outcome::for_the_window;
    default:
      move_caret(key, page_lines);
      return key_outcome::done;
  }
}

// Backspace and Delete: the selection, else the character or the word
// beside the caret; Shift+Delete cuts.
key_outcome field_editor::erase(key_press key) {
  const text_ref text = document_.text();
  const std::int64_t caret = selection_.caret;
  if (key.action == key_action::delete_forward && key.shift && !key.control)
    return key_outcome::cut;
  if (!selection_.empty()) {
    remove_selection();
  } else if (key.action == key_action::backspace) {
    if (caret > 0)
      remove(key.control ? previous_word_start(text, caret) : previous_step(text, caret), caret,
             edit_kind::backspace);
  } else if (caret < document_.size()) {
    remove(caret, key.control ? next_word_start(text, caret) : next_step(text, caret),
           edit_kind::delete_forward);
  }
  return key_outcome::done;
}

// The arrows, the page keys, Home and End; Shift extends the selection,
// Control moves by words or to the text's ends.
void field_editor::move_caret(key_press key, std::int64_t page_lines) {
  const text_ref text = document_.text();
  const std::int64_t caret = selection_.caret;
  const std::int64_t size = document_.size();
  const bool shift = key.shift;
  const bool control = key.control;
  switch (key.action) {
    case key_action::left:
      if (control)
        place_caret(previous_word_start(text, caret), shift);
      else
        collapse_or_move(caret > 0 ? previous_step(text, caret) : 0, selection_.start(), shift);
      break;
    case key_action::right:
      if (control)
        place_caret(next_word_start(text, caret), shift);
      else
        collapse_or_move(caret < size ? next_step(text, caret) : size, selection_.end(), shift);
      break;
    case key_action::up:
    case key_action::down:
      move_vertically(key.action == key_action::up ? -1 : 1, shift);
      break;
    case key_action::page_up:
    case key_action::page_down:
      move_vertically((key.action == key_action::page_up ? -1 : 1) * page_lines, shift);
      break;
    case key_action::home:
      place_caret(control ? 0 : document_.lines().line_start(caret_line()), shift);
      break;
    case key_action::end:
      if (control) {
        place_caret(size, shift);
      } else if (const line_layout layout = lay_out_line(document_, caret_line());
                 layout.ends_with_break) {
        place_caret(layout.cells.back().at, shift);
      } else {
        place_caret(layout.end, shift, layout.end < size);
      }
      break;
    default:
      break;
  }
}

// The selection and the characters named apart from it are replaced as one
// undo step: the later edit first, so that the earlier one's places hold.
// The range reaches no further than the visual lines of the surrounding
// text the input method was given and one line beside them, whose break is
// a character too.
void field_editor::commit(const input_commit& commit) {
  if (commit.bytes.empty() && commit.replaced_length <= 0) return;
  const text_ref text = document_.text();
  const selection chosen = selection_;
  const std::int64_t first_line_start = document_.line_around(chosen.start()).first;
  const std::int64_t low =
      first_line_start > 0 ? document_.line_around(first_line_start - 1).first : 0;
  const std::int64_t last_line_end = document_.line_around(chosen.end()).second;
  const std::int64_t high = document_.line_around(last_line_end).second;
  const auto from_caret = [&](std::int64_t steps, bool at_end) {
    return steps_within(text, at_end ? chosen.end() : chosen.start(), steps, low, high);
  };
  // no range reaches past the lines above, so steps beyond a text's length count as one
  constexpr std::int64_t far = std::int64_t{1} << 40;
  const std::int64_t first_step = std::clamp(commit.replaced_from, -far, far);
  const std::int64_t last_step =
      first_step + std::clamp<std::int64_t>(commit.replaced_length, 0, far);
  const std::int64_t first = from_caret(first_step, first_step > 0);
  const std::int64_t last = from_caret(last_step, last_step >= 0);
  const std::string& typed = commit.bytes;
  if (chosen.empty() || (first_step <= 0 && last_step >= 0)) {
    selection_ = {first, last};  // holds the selection, or there is none
    insert(typed, edit_kind::typing);
    return;
  }
  const bool after = first_step > 0;
  selection_ = after ? selection{first, last} : chosen;
  insert(after ? typed : std::string(), edit_kind::typing);
  document_.join_next_edit_to_last();
  selection_ = after ? chosen : selection{first, last};
  insert(after ? std::string() : typed, edit_kind::typing);
  if (after)
    place_caret(first - chosen.end() + chosen.start() + static_cast<std::int64_t>(typed.size()),
                false);
}

void field_editor::select_word_at(std::int64_t at) {
  anchored_word_ = word_around(document_.text(), place_from_outside(at));
  select({anchored_word_.first, anchored_word_.second});
  document_.close_undo_group();
}

void field_editor::extend_by_words_to(std::int64_t at) {
  at = place_from_outside(at);
  const auto [start, end] = word_around(document_.text(), at);
  if (at < anchored_word_.first)
    select({anchored_word_.second, start});
  else
    select({anchored_word_.first, std::max(end, anchored_word_.second)});
}

void field_editor::select_line_at(std::int64_t at) {
  const auto [start, end] = document_.line_around(place_from_outside(at));
  select({start, end});
}

// A move is one undo step: the text goes from its place and comes in at the
// other, the places after it moving by its length.
bool field_editor::move_selection_to(std::int64_t at) {
  at = place_from_outside(at);
  const selection dragged = selection_;
  if (at >= dragged.start() && at <= dragged.end()) return false;
  const std::string moved = selected_bytes();
  document_.close_undo_group();
  remove(dragged.start(), dragged.end(), edit_kind::other);
  const std::int64_t to = at > dragged.end() ? at - (dragged.end() - dragged.start()) : at;
  selection_ = {to, to};
  document_.join_next_edit_to_last();
  insert(moved, edit_kind::other);
  select({to, to + static_cast<std::int64_t>(moved.size())});
  return true;
}

}  // namespace mosuo::field
