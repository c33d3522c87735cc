#include "model/undo_history.hpp"

namespace mosuo::field {
namespace {

std::int64_t size_of(const edit_step& step) {
  return static_cast<std::int64_t>(step.removed.size());
}

}  // namespace

// Typing joins the step before it while the caret follows on and the word
// goes on: a space or line break typed after other characters starts a new
// word. A key that replaces a selection starts a step, and the keys after it
// join that step, as in Qt's own fields: one undo gives the selection back.
// Backspace joins when it removes the byte before the last removal,
// Delete when it removes at the same place.
bool undo_history::joins(const edit_step& last, const edit_step& step) const {
  if (last.closed || last.kind != step.kind) return false;
  switch (step.kind) {
    case edit_kind::typing:
      return step.removed.empty() && last.at + last.inserted == step.at;
    case edit_kind::backspace:
      return last.inserted == 0 && step.inserted == 0 &&
             step.at + static_cast<std::int64_t>(step.removed.size()) == last.at;
    case edit_kind::delete_forward:
      return last.inserted == 0 && step.inserted == 0 && step.at == last.at;
    case edit_kind::other:
      return false;
  }
  return false;
}

void undo_history::record(edit_step step) {
  forget_redo();
  if (size_of(step) > bound_) {
    clear();
    return;
  }
  if (!undo_.empty() && joins(undo_.back(), step)) {
    edit_step& last = undo_.back();
    held_ += size_of(step);
    switch (step.kind) {
      case edit_kind::typing:
        last.inserted += step.inserted;
        break;
      case edit_kind::backspace:
        last.removed.insert(0, step.removed);
        last.at = step.at;
        break;
      default:
        last.removed += step.removed;
        break;
    }
  } else {
    held_ += size_of(step);
    undo_.push_back(std::move(step));
  }
  fit(true);
}

// A word ends where a space or line break follows: the next key starts anew.
void undo_history::close_group() {
  if (!undo_.empty()) undo_.back().closed = true;
}

edit_step undo_history::take_undo() {
  edit_step step = std::move(undo_.back());
  undo_.pop_back();
  held_ -= size_of(step);
  return step;
}

void undo_history::done_undo(edit_step step) {
  step.closed = true;
  if (size_of(step) > bound_) {
    forget_redo();
    return;
  }
  held_ += size_of(step);
  redo_.push_back(std::move(step));
  fit(false);
}

edit_step undo_history::take_redo() {
  edit_step step = std::move(redo_.back());
  redo_.pop_back();
  held_ -= size_of(step);
  return step;
}

void undo_history::done_redo(edit_step step) {
  step.closed = true;
  if (size_of(step) > bound_) {
    clear();
    return;
  }
  held_ += size_of(step);
  undo_.push_back(std::move(step));
  fit(true);
}

void undo_history::forget_redo() {
  for (const edit_step& gone : redo_) held_ -= size_of(gone);
  redo_.clear();
}

void undo_history::clear() {
  undo_.clear();
  redo_.clear();
  held_ = 0;
}

// The oldest undo steps go first, then the farthest redo steps; the step
// just added stays.
void undo_history::fit(bool newest_is_undo) {
  while (held_ > bound_) {
    if (undo_.size() > (newest_is_undo ? 1u : 0u)) {
      held_ -= size_of(undo_.front());
      undo_.pop_front();
    } else if (redo_.size() > (newest_is_undo ? 0u : 1u)) {
      held_ -= size_of(redo_.front());
      redo_.pop_front();
    } else {
      break;
    }
  }
}

}  // namespace mosuo::field
