#include "model/field_document.hpp"

#include <utility>  // exchange

namespace mosuo::field {
namespace {

bool is_word_gap(std::string_view typed) {
  return typed == " " || typed == "\t" || typed == "\r\n" || typed == "\xA1\xA1";
}

}  // namespace

field_document::field_document(const code_page_map& map, const advance_table& advances,
                               std::int64_t undo_bound)
    : map_(map), advances_(advances), lines_(map, advances), history_(undo_bound) {
  lines_.rebuild(bytes_);
}

text_ref field_document::text() const {
  return {bytes_, map_, [this](std::int64_t at) { return lines_.line_start(lines_.line_of(at)); }};
}

void field_document::set_width(advance width) {
  if (width == lines_.width()) return;
  lines_.set_width(width);
  lines_.rebuild(bytes_);
}

text_change field_document::change_of(std::int64_t at, std::string_view removed,
                                      std::int64_t inserted) const {
  const std::string_view head =
      listener_ ? removed.substr(0, static_cast<std::size_t>(text_change::head_length)) : "";
  return {.at = at,
          .removed = static_cast<std::int64_t>(removed.size()),
          .inserted = inserted,
          .removed_head = std::string(head)};
}

void field_document::assign(std::string&& value, selection before) {
  if (before_) before_();
  const auto inserted = static_cast<std::int64_t>(value.size());
  std::string old = bytes_.take();
  const text_change change = change_of(0, old, inserted);
  // The old value goes to the history first, which lets go of one too large
  // to keep before the new one moves in.
  history_.record({.at = 0,
                   .removed = std::move(old),
                   .inserted = inserted,
                   .caret_anchor = before.anchor,
                   .caret = before.caret,
                   .kind = edit_kind::other,
                   .with_previous = std::exchange(join_next_, false)});
  bytes_.assign(std::move(value));
  lines_.rebuild(bytes_);
  typed_space_last_ = false;
  if (listener_) listener_(change);
}

void field_document::replace(std::int64_t at, std::int64_t removed, std::string_view inserted,
                             edit_kind kind, selection before) {
  if (before_) before_();
  std::string old = bytes_.copy(at, at + removed);
  const text_change change = change_of(at, old, static_cast<std::int64_t>(inserted.size()));
  bytes_.replace(at, removed, inserted);
  lines_.update(bytes_, at, removed, static_cast<std::int64_t>(inserted.size()));
  if (kind == edit_kind::typing) {
    const bool gap = is_word_gap(inserted);
    if (!gap && typed_space_last_) history_.close_group();
    typed_space_last_ = gap;
  } else {
    typed_space_last_ = false;
  }
  history_.record({.at = at,
                   .removed = std::move(old),
                   .inserted = static_cast<std::int64_t>(inserted.size()),
                   .caret_anchor = before.anchor,
                   .caret = before.caret,
                   .kind = kind,
                   .with_previous = std::exchange(join_next_, false)});
  if (listener_) listener_(change);
}

std::string field_document::swap_bytes(std::int64_t at, std::int64_t removed,
                                       std::string&& inserted) {
  const auto length = static_cast<std::int64_t>(inserted.size());
  std::string out;
  if (at == 0 && removed == bytes_.size()) {  // a whole value: moved, not copied
    out = bytes_.take();
    bytes_.assign(std::move(inserted));
    lines_.rebuild(bytes_);
  } else {
    out = bytes_.copy(at, at + removed);
    bytes_.replace(at, removed, inserted);
    lines_.update(bytes_, at, removed, length);
  }
  if (listener_) listener_(change_of(at, out, length));
  return out;
}

std::optional<selection> field_document::undo() {
  if (!history_.can_undo()) return std::nullopt;
  if (before_) before_();
  selection shown;
  for (bool more = true; more && history_.can_undo();) {
    edit_step step = history_.take_undo();
    more = step.with_previous;
    const auto restored = static_cast<std::int64_t>(step.removed.size());
    std::string taken = swap_bytes(step.at, step.inserted, std::move(step.removed));
    shown = {step.caret_anchor, step.caret};
    step.removed = std::move(taken);
    step.inserted = restored;
    history_.done_undo(std::move(step));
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
    std::string taken = swap_bytes(step.at, step.inserted, std::move(step.removed));
    caret = step.at + restored;
    step.removed = std::move(taken);
    step.inserted = restored;
    history_.done_redo(std::move(step));
  } while (history_.redo_goes_with_last());
  typed_space_last_ = false;
  return selection{caret, caret};
}

}  // namespace mosuo::field
