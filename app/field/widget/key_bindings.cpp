/*
 * Maps a key press to a field action through two tables. The platform's standard keys for undo,
 * redo, the clipboard and select all are checked first with QKeyEvent::matches, then Ctrl+Shift+Z,
 * then a table looked up by the bare key whatever its modifiers. takes_before_shortcuts reads the
 * same two tables to decide whether the field keeps a key that a window shortcut would otherwise
 * take. types_text decides separately whether a press inserts its text.
 */
#include "widget/key_bindings.hpp"

#include <QKeySequence>
#include <algorithm>
#include <array>

namespace mosuo::field {
namespace {

// The platform's own keys for these, all taken before the window's shortcuts.
struct standard_binding {
  QKeySequence::StandardKey keys;
  key_action action;
};
constexpr auto standard_bindings = std::to_array<standard_binding>({
    {QKeySequence::Undo, key_action::undo},
    {QKeySequence::Redo, key_action::redo},
    {QKeySequence::Copy, key_action::copy},
    {QKeySequence::Cut, key_action::cut},
    {QKeySequence::Paste, key_action::paste},
    {QKeySequence::SelectAll, key_action::select_all},
});

// Ctrl+Shift+Z redoes too where the platform's Redo is another key.
constexpr QKeyCombination redo_too(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);

// A key with any modifiers; the action reads Shift and Ctrl itself.
// `before_shortcuts`: the field's with any modifiers, even where a menu
// shortcut would take it.
struct key_binding {
  Qt::Key key;
  key_action action;
  bool before_shortcuts;
};
// Lookups compare only the key, so Left, Shift+Left and Ctrl+Left all find the left entry; Backtab
// maps to next_field as Tab does.
constexpr auto key_bindings = std::to_array<key_binding>({
    {Qt::Key_Left, key_action::left, true},
    {Qt::Key_Right, key_action::right, true},
    {Qt::Key_Up, key_action::up, false},
    {Qt::Key_Down, key_action::down, false},
    {Qt::Key_PageUp, key_action::page_up, false},
    {Qt::Key_PageDown, key_action::page_down, false},
    {Qt::Key_Home, key_action::home, true},
    {Qt::Key_End, key_action::end, true},
    {Qt::Key_Backspace, key_action::backspace, true},
    {Qt::Key_Delete, key_action::delete_forward, true},
    {Qt::Key_Insert, key_action::insert, false},
    {Qt::Key_Return, key_action::new_line, false},
    {Qt::Key_Enter, key_action::new_line, false},
    {Qt::Key_Tab, key_action::next_field, false},
    {Qt::Key_Backtab, key_action::next_field, false},
});

const standard_binding* standard_binding_of(const QKeyEvent& event) {
  const auto found = std::ranges::find_if(
      standard_bindings, [&](const standard_binding& b) { return event.matches(b.keys); });
  return found != standard_bindings.end() ? &*found : nullptr;
}

const key_binding* key_binding_of(const QKeyEvent& event) {
  // The projection onto key_binding::key leaves the modifiers out of the match.
  const auto found = std::ranges::find(key_bindings, event.key(), &key_binding::key);
  return found != key_bindings.end() ? &*found : nullptr;
}

}  // namespace

std::optional<key_action> action_of(const QKeyEvent& event) {
  // Standard keys are tried first, so where the platform's Cut includes Shift+Delete, that press
  // yields cut rather than delete_forward.
  if (const standard_binding* standard = standard_binding_of(event)) return standard->action;
  // keyCombination compares key and modifiers exactly, so Ctrl+Alt+Shift+Z is not redo here.
  if (event.keyCombination() == redo_too) return key_action::redo;
  if (const key_binding* binding = key_binding_of(event)) return binding->action;
  return std::nullopt;
}

bool types_text(const QKeyEvent& event) {
  const QString typed = event.text();
  // Alt alone does not stop typing here. Text holding any control character types nothing, such as
  // the carriage return that Return carries.
  return !typed.isEmpty() && !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
         std::ranges::none_of(typed, [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool takes_before_shortcuts(const QKeyEvent& event) {
  if (standard_binding_of(event)) return true;
  const key_binding* binding = key_binding_of(event);
  if (binding && binding->before_shortcuts) return true;
  // Any text without Ctrl or Alt, such as the "A" of Shift+A, is claimed, so a one-key shortcut
  // cannot swallow typing.
  return !event.text().isEmpty() && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace mosuo::field
