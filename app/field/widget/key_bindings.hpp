// Which action each key asks of a field, as one table that both the key
// handler and the shortcut override read: a key the field acts on is listed
// once, with whether it stays the field's where a menu shortcut would take it.
#pragma once

#include <QKeyEvent>
#include <optional>

#include "editor/key_action.hpp"

namespace mosuo::field {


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
