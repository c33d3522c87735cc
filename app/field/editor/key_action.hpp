// What a key asks of a field, whatever key it is on this desktop: the
// editor runs the action, the widget's key table (widget/key_bindings.hpp)
// says which keys ask for which.
#pragma once

#include <cstdint>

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

// A key press as the editor reads it: its action and the modifiers that
// change what it does.
struct key_press {
  key_action action;
  bool shift = false;
  bool control = false;
};

// What a key press leaves to the widget: nothing, the clipboard, or the
// window (which moves the focus at Tab).
enum class key_outcome : std::uint8_t { done, copy, cut, paste, for_the_window };

}  // namespace mosuo::field
