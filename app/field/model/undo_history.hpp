// A field's undo and redo steps. A step keeps only the bytes that are not in
// the text: what the edit removed (to undo it) or what undoing removed (to
// redo it), so a command's write keeps the field's old value and nothing
// more. Typing is grouped into words (the keys typed after one that replaced
// a selection join its step) and runs of Backspace or Delete into one step
// each; a step may also be marked to go with the one before it, so that two
// edits made as one action (a text dragged elsewhere) undo as one. The bytes
// kept are bounded: older steps go first, and a
// step larger than the bound is not kept at all (the steps before it go
// too, since they could no longer be reached).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace mosuo::field {

// How an edit came about, for grouping.
enum class edit_kind : std::uint8_t { typing, backspace, delete_forward, other };

struct edit_step {
  std::int64_t at = 0;
  std::string removed;            // the bytes this step took out of the text
  std::int64_t inserted = 0;      // how many bytes it put in their place
  std::int64_t caret_anchor = 0;  // the selection before the step, given back by undo
  std::int64_t caret = 0;
  edit_kind kind = edit_kind::other;
  bool closed = false;         // nothing more joins this step
  bool with_previous = false;  // undone and redone together with the step before it
};

class undo_history {
 public:
  // 128 MiB a field: a command's write on a text of 100 MB can be undone,
  // and the history never holds more than the bound.
  static constexpr std::int64_t default_bound = std::int64_t{128} << 20;

  explicit undo_history(std::int64_t bound = default_bound) : bound_(bound) {}

  // Records an edit made to the text; the redo steps go.
  void record(edit_step step);
  // The next step to undo, taken off the list; the caller replaces its bytes
  // and gives it back through `done_undo` with what it removed.
  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }
  edit_step take_undo();
  void done_undo(edit_step step);  // `removed` now holds the bytes undoing took out
  edit_step take_redo();
  void done_redo(edit_step step);
  // Whether the next step to redo goes with the one just redone.
  bool redo_goes_with_last() const { return !redo_.empty() && redo_.back().with_previous; }
  // The next edit starts a step of its own.
  void close_group();
  void clear();
  // Lets go of the steps to redo, as when what undoing took out was larger
  // than the bound.
  void forget_redo();

  std::int64_t bytes_held() const { return held_; }
  std::int64_t bound() const { return bound_; }

 private:
  bool joins(const edit_step& last, const edit_step& step) const;
  void fit(bool newest_is_undo);

  std::deque<edit_step> undo_;
  std::deque<edit_step> redo_;
  std::int64_t held_ = 0;
  std::int64_t bound_;
};

}  // namespace mosuo::field
