/*
 * Carries out every change to a field's bytes and keeps the byte buffer, the wrapped lines, the
 * character index and the undo history in step. Each edit calls the before hook and builds its
 * change record while the old bytes are still there. It then changes the bytes, records the step
 * or clears the history, counts a revision and calls the listener. Undo and redo apply a taken
 * step through swap_bytes, which hands back the bytes it replaced, and store that as the opposite
 * step.
 */
#include "model/field_document.hpp"

#include <algorithm>
#include <utility>  // exchange

namespace mosuo::field {
namespace {

// Typed text that counts as a gap between words: the first other key after one closes the undo
// group, so each word undoes on its own.
bool is_word_gap(std::string_view typed) {
  return typed == " " || typed == "\t" || typed == "\r\n" || typed == "\xA1\xA1";
}

}  // namespace

field_document::field_document(const code_page_map& map, const advance_table& advances,
                               std::int64_t undo_bound)
    : map_(map), advances_(advances), lines_(map, advances), history_(undo_bound) {
  // The lines are built for the still empty bytes, so lines() answers before the first value
  // arrives.
  lines_.rebuild(bytes_);
}

text_ref field_document::text() const {
  return {bytes_, map_, [this](std::int64_t at) {
            // The later of the two known boundaries leaves fewer bytes to step; the line is asked
            // only where the wrap index already knows the place.
            const std::int64_t mark = characters_.mark_at_or_before(at);
            if (!lines_.knows_place(at)) return mark;
            return std::max(mark, lines_.line_start(lines_.line_of(at)));
          }};
}

text_ref field_document::text_anywhere() const {
  return {bytes_, map_, [this](std::int64_t at) { return characters_.mark_at_or_before(at); }};
}

void field_document::set_width(advance width) {
  // The same width leaves the lines as they are rather than rewrapping all of them.
  if (width == lines_.width()) return;
  lines_.set_width(width);
  lines_.restart(bytes_);
}

std::pair<std::int64_t, std::int64_t> field_document::line_around(std::int64_t at) {
  // The place is wrapped first, so line_of answers exactly rather than from an estimate.
  lines_.wrap_place(at);
  const std::int64_t line = lines_.line_of(at);
  return {lines_.line_start(line), lines_.line_end(line, size())};
}

bool field_document::poll_lines() {
  const bool changed = lines_.poll();
  if (lines_.complete()) bytes_.release_unused();  // no copy shares the stores any more
  return changed;
}

text_change field_document::change_at(std::int64_t at, std::int64_t removed,
                                      std::int64_t inserted) const {
  // The head is copied only for a listener: removing 100000 bytes keeps the first 65536, and none
  // without a listener. It must be called before the bytes change.
  const std::int64_t head = listener_ ? std::min(removed, text_change::head_length) : 0;
  return {.at = at,
          .removed = removed,
          .inserted = inserted,
          .removed_head = bytes_.copy(at, at + head)};
}

void field_document::replace_whole(indexed_text&& value) {
  // The index arrives with the value and is moved in, not rebuilt; background wrapping stops
  // before the bytes change and restarts on the new ones.
  lines_.stop_background();
  bytes_.assign(std::move(value.bytes));
  characters_ = std::move(value.characters);
  lines_.restart(bytes_);
}

void field_document::replace_bytes(std::int64_t at, std::int64_t removed,
                                   std::string_view inserted) {
  const auto length = static_cast<std::int64_t>(inserted.size());
  // The lines and the character index are updated after the bytes, since both read the new text.
  bytes_.replace(at, removed, inserted);
  lines_.update(bytes_, at, removed, length);
  characters_.edited({bytes_, map_}, at, removed, length);
  bytes_.release_unused();
}

// A value larger than the history keeps is neither taken out nor copied:
// the history lets go of every step, as it would on being given it.
void field_document::assign(std::string&& value, selection before) {
  assign(with_character_index(std::move(value), map_), before);
}

void field_document::assign(indexed_text&& value, selection before) {
  if (before_) before_();
  const auto inserted = static_cast<std::int64_t>(value.bytes.size());
  const std::int64_t removed = bytes_.size();
  const text_change change = change_at(0, removed, inserted);
  // An old value above the bound is neither moved into the history nor kept; the whole history
  // goes instead.
  if (removed > history_.bound()) {
    history_.clear();
    join_next_ = false;
  } else {
    lines_.stop_background();
    // The old value goes to the history first, which lets go of one too
    // large to keep with the older steps before the new one moves in.
    history_.record({.at = 0,
                     .removed = bytes_.take(),
                     .inserted = inserted,
                     .caret_anchor = before.anchor,
                     .caret = before.caret,
                     .kind = edit_kind::other,
                     .with_previous = std::exchange(join_next_, false)});
  }
  replace_whole(std::move(value));
  // A space typed before the new value must not close an undo group for the next key.
  typed_space_last_ = false;
  ++revision_;
  if (listener_) listener_(change);
}

void field_document::replace(std::int64_t at, std::int64_t removed, std::string_view inserted,
                             edit_kind kind, selection before) {
  if (before_) before_();
  const auto length = static_cast<std::int64_t>(inserted.size());
  const text_change change = change_at(at, removed, length);
  const bool kept = removed <= history_.bound();
  // The old bytes are copied before they are replaced, and only when the history will keep them.
  std::string old = kept ? bytes_.copy(at, at + removed) : std::string();
  replace_bytes(at, removed, inserted);
  if (kind == edit_kind::typing) {
    const bool gap = is_word_gap(inserted);
    // For example, typing "ab cd": the "c" after the space closes the group, so "ab " and "cd"
    // undo apart.
    if (!gap && typed_space_last_) history_.close_group();
    typed_space_last_ = gap;
  } else {
    typed_space_last_ = false;
  }
  if (kept) {
    history_.record({.at = at,
                     .removed = std::move(old),
                     .inserted = length,
                     .caret_anchor = before.anchor,
                     .caret = before.caret,
                     .kind = kind,
                     .with_previous = std::exchange(join_next_, false)});
  } else {
    history_.clear();
    join_next_ = false;
  }
  ++revision_;
  if (listener_) listener_(change);
}

std::string field_document::swap_bytes(std::int64_t at, std::int64_t removed,
                                       std::string&& inserted) {
  const auto length = static_cast<std::int64_t>(inserted.size());
  const text_change change = change_at(at, removed, length);
  const bool kept = removed <= history_.bound();
  std::string out;
  // A whole value is moved out and a new index made, rather than the bytes being copied piece by
  // piece.
  if (at == 0 && removed == bytes_.size()) {  // a whole value: moved, not copied
    lines_.stop_background();
    if (kept) out = bytes_.take();
    replace_whole(with_character_index(std::move(inserted), map_));
  } else {
    if (kept) out = bytes_.copy(at, at + removed);
    replace_bytes(at, removed, inserted);
  }
  ++revision_;
  if (listener_) listener_(change);
  return out;
}

std::optional<selection> field_document::undo() {
  if (!history_.can_undo()) return std::nullopt;
  if (before_) before_();
  selection shown;
  for (bool more = true; more && history_.can_undo();) {
    // A step's with_previous pulls in the step before it, so a joined group undoes as one. The
    // last step taken sets the selection shown.
    edit_step step = history_.take_undo();
    more = step.with_previous;
    const auto restored = static_cast<std::int64_t>(step.removed.size());
    const bool kept = step.inserted <= history_.bound();
    // The step becomes its opposite: a step at 5 that inserted 3 bytes and removed none gives back
    // those 3 bytes, and is stored as removing 0 bytes and restoring those 3.
    std::string taken = swap_bytes(step.at, step.inserted, std::move(step.removed));
    shown = {step.caret_anchor, step.caret};
    step.removed = std::move(taken);
    step.inserted = restored;
    if (kept)
      history_.done_undo(std::move(step));
    else
      history_.forget_redo();
  }
  typed_space_last_ = false;
  return shown;
}

std::optional<selection> field_document::redo() {
  if (!history_.can_redo()) return std::nullopt;
  if (before_) before_();
  std::int64_t caret = 0;
  do {
    edit_step step = history_.take_redo();
    const auto restored = static_cast<std::int64_t>(step.removed.size());
    const bool kept = step.inserted <= history_.bound();
    std::string taken = swap_bytes(step.at, step.inserted, std::move(step.removed));
    // The caret lands after the restored bytes: restoring 3 bytes at 5 puts it at 8.
    caret = step.at + restored;
    step.removed = std::move(taken);
    step.inserted = restored;
    if (!kept) {
      // Redoing a step too large to keep leaves no undo for it, so the history is cleared and the
      // redo stops there.
      history_.clear();
      break;
    }
    history_.done_redo(std::move(step));
  } while (history_.redo_goes_with_last());
  typed_space_last_ = false;
  return selection{caret, caret};
}

}  // namespace mosuo::field
