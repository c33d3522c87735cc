// The key table read both ways: the action a key press asks of a field, and
// whether the field takes the key before the window's shortcuts can.
#include <QTest>
#include <optional>

#include "widget/key_bindings.hpp"

using mosuo::field::key_action;

// Registering std::optional<key_action> lets the "action" column and QFETCH carry it. std::nullopt
// in a row means the key asks no action of the field.
Q_DECLARE_METATYPE(std::optional<key_action>)

class KeyBindingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row is one key read three ways: action_of and types_text on a KeyPress, and
  // takes_before_shortcuts on a ShortcutOverride built from the same key, modifiers and text.
  void each_key_asks_for_its_action_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<key_action>>("action");
    QTest::addColumn<bool>("types");
    QTest::addColumn<bool>("before_shortcuts");
    // The values are streamed in the order the columns were added above. Changing one order
    // without the other would fetch the wrong types.
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers modifiers,
                        const QString& text, std::optional<key_action> action, bool types,
                        bool before_shortcuts) {
      QTest::newRow(name) << key << modifiers << text << action << types << before_shortcuts;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Editing keys and caret moves are both acted on and claimed before shortcuts, so a window
    // shortcut on the same key cannot take them from the focused field.
    row("Ctrl+Z undoes", Qt::Key_Z, ctrl, {}, key_action::undo, false, true);
    row("Ctrl+C copies", Qt::Key_C, ctrl, {}, key_action::copy, false, true);
    row("Ctrl+X cuts", Qt::Key_X, ctrl, {}, key_action::cut, false, true);
    row("Ctrl+V pastes", Qt::Key_V, ctrl, {}, key_action::paste, false, true);
    row("Ctrl+A selects all", Qt::Key_A, ctrl, {}, key_action::select_all, false, true);
    row("Shift+Left extends", Qt::Key_Left, shift, {}, key_action::left, false, true);
    row("Ctrl+Right steps a word", Qt::Key_Right, ctrl, {}, key_action::right, false, true);
    row("Ctrl+Home goes to the start", Qt::Key_Home, ctrl, {}, key_action::home, false, true);
    row("Ctrl+Backspace", Qt::Key_Backspace, ctrl, {}, key_action::backspace, false, true);
    row("Delete", Qt::Key_Delete, none, {}, key_action::delete_forward, false, true);
    // These keys still ask an action but are not claimed, so a window shortcut bound to them wins.
    row("Down", Qt::Key_Down, none, {}, key_action::down, false, false);
    row("PageUp", Qt::Key_PageUp, none, {}, key_action::page_up, false, false);
    row("Insert", Qt::Key_Insert, none, {}, key_action::insert, false, false);
    // Keypad Enter carries KeypadModifier and the text "\r", yet it asks new_line and is not typed
    // as text.
    row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, u"\r"_qs, key_action::new_line, false,
        true);
    // Letters, shifted or not, ask no action but are typed, and they are claimed so a one-letter
    // shortcut does not fire while typing.
    row("a is typed", Qt::Key_A, none, u"a"_qs, std::nullopt, true, true);
    row("Shift+a is typed", Qt::Key_A, shift, u"A"_qs, std::nullopt, true, true);
    // The control character in its text does not make Ctrl+Q typed, and the window keeps it.
    row("Ctrl+Q is the window's", Qt::Key_Q, ctrl, u"\x11"_qs, std::nullopt, false, false);
    // Alt+F counts as typed text, but the field does not claim it before shortcuts, so the menu
    // mnemonic wins.
    row("Alt+F opens a menu", Qt::Key_F, Qt::AltModifier, u"f"_qs, std::nullopt, true, false);
    row("F1 is not the field's", Qt::Key_F1, none, {}, std::nullopt, false, false);
  }
  void each_key_asks_for_its_action() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(std::optional<key_action>, action);
    QFETCH(bool, types);
    QFETCH(bool, before_shortcuts);
    const QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCOMPARE(mosuo::field::action_of(press), action);
    QCOMPARE(mosuo::field::types_text(press), types);
    const QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    QCOMPARE(mosuo::field::takes_before_shortcuts(override), before_shortcuts);
  }

  // Ctrl+Shift+Z redoes whatever the platform's Redo key is.
  void ctrl_shift_z_redoes() {
    // No text is given, so redo comes from the key and modifiers alone.
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(mosuo::field::action_of(press), std::optional(key_action::redo));
  }
};

QTEST_MAIN(KeyBindingsTest)
#include "test_key_bindings.moc"
