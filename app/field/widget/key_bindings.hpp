// Which action each key asks of a field, as one table that both the key
// handler and the shortcut override read: a key the field acts on is listed
// once, with whether it stays the field's where a menu shortcut would take it.
#pragma once

#include <QKeyEvent>
#include <cstdint>
#include <optional>

namespace mosuo::field {

enum class key_action : std::uint8_t {
  undo,
  redo,
  copy,
  cut,
  paste,
  select_all,
  left,  // a character, with Ctrl a word
  right,
  up,  // a visual line
  down,
  page_up,  // a page of visual lines
  page_down,
  home,  // the visual line's start, with Ctrl the text's
  end,
  backspace,  // a character or the selection, with Ctrl a word
  delete_forward,
  insert,      // with Shift paste, with Ctrl copy
  new_line,    // CR LF, with Shift a lone LF
  next_field,  // Tab: the window moves the focus, a tab is never typed
};

// The action a key press asks for; nothing for a key that types its text or
// does nothing here.
std::optional<key_action> action_of(const QKeyEvent& event);

// Whether a key press types its text: not with Ctrl or Meta, and not a
// control character.
bool types_text(const QKeyEvent& event);

// Whether the field takes a key before the window's shortcuts can: the
// clipboard and undo keys, the keys the table marks, and text without Ctrl
// or Alt (Alt stays the menus').
bool takes_before_shortcuts(const QKeyEvent& event);

}  // namespace mosuo::field
