// The field widget through real key, mouse, input-method and drop events:
// the bytes each key sequence leaves, random edits against a plain byte
// string, the clipboard, undo, the accessible text interface.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <random>

#include "field_test_support.hpp"
#include "widget/code_page.hpp"
#include "widget/field_accessible.hpp"
#include "widget/text_field.hpp"

using mosuo::TextField;
using namespace mosuo::field_test;
using mosuo::field::selection;

namespace {

// Plays a sequence of keys: words are key names with C- (Ctrl) and S- (Shift)
// in front, "'text'" types the text.
void play(QWidget* widget, const QString& keys) {
  static const std::map<QString, Qt::Key> names{
      {u"Left"_qs, Qt::Key_Left},    {u"Right"_qs, Qt::Key_Right},   {u"Up"_qs, Qt::Key_Up},
      {u"Down"_qs, Qt::Key_Down},    {u"Home"_qs, Qt::Key_Home},     {u"End"_qs, Qt::Key_End},
      {u"BS"_qs, Qt::Key_Backspace}, {u"Del"_qs, Qt::Key_Delete},    {u"Enter"_qs, Qt::Key_Return},
      {u"Tab"_qs, Qt::Key_Tab},      {u"PgDn"_qs, Qt::Key_PageDown}, {u"PgUp"_qs, Qt::Key_PageUp},
      {u"a"_qs, Qt::Key_A},          {u"z"_qs, Qt::Key_Z},           {u"y"_qs, Qt::Key_Y},
      {u"x"_qs, Qt::Key_X},          {u"c"_qs, Qt::Key_C},           {u"v"_qs, Qt::Key_V},
      {u"Ins"_qs, Qt::Key_Insert}};
  // Words are split on spaces and empty parts are skipped, so a quoted text cannot hold a real
  // space. Quoted texts write spaces as underscores, and the underscores are turned back into
  // spaces before typing.
  for (QString word : keys.split(u' ', Qt::SkipEmptyParts)) {
    if (word.startsWith(u'\'')) {
      // mid(1, size - 2) drops the opening and closing quote, then underscores become spaces:
      // "'ab_cd'" types the five characters "ab cd".
      const QString typed = word.mid(1, word.size() - 2).replace(u'_', u' ');
      for (const QChar c : typed) {
        // Each character goes to the field as a bare KeyPress with Key_unknown and the character
        // as the event's text, so the field takes it as typed text rather than a command key; no
        // release follows.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
      }
      continue;
    }
    Qt::KeyboardModifiers modifiers;
    // Prefixes are peeled while a character is left after "X-": "C-S-z" sets Control, then Shift,
    // and leaves "z". Any prefix letter other than C counts as Shift.
    while (word.size() > 2 && word[1] == u'-') {
      modifiers |= word[0] == u'C' ? Qt::ControlModifier : Qt::ShiftModifier;
      word = word.mid(2);
    }
    // A word outside the names table fails the check with the word itself as the message.
    QVERIFY2(names.contains(word), qPrintable(word));
    // keyClick sends both press and release, with the peeled modifiers.
    QTest::keyClick(widget, names.at(word), modifiers);
  }
}

}  // namespace

// Every test slot works on its own shown field, made in init and dropped in cleanup, so text,
// selection, clipboard-driven edits and undo history never carry from one test to the next.
class TextFieldTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TextField> field_;

  // The start bytes go in directly, not by typing, so a row may start from bytes no key could
  // produce, such as a lone lead byte.
  void fill(const QByteArray& bytes) { field_->write(bytes.toStdString()); }

 private slots:
  // The factory is installed once, before any field exists, so queryAccessibleInterface later
  // hands back the field's own accessible interface.
  void initTestCase() { QAccessible::installFactory(mosuo::field_accessible_factory); }
  void init() {
    field_ = shown_field();
    // Waiting for an active window gives the field focus, which the key events and the
    // focus-dependent painting below rely on.
    QVERIFY(QTest::qWaitForWindowActive(field_.get()));
  }
  void cleanup() { field_.reset(); }

  void key_sequences_leave_these_bytes_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("bytes");
    // caret is the expected byte offset after the keys, not a character count.
    QTest::addColumn<int>("caret");
    const auto row = [](const char* name, const QByteArray& start, const char* keys,
                        const QByteArray& bytes, int caret) {
      QTest::newRow(name) << start << QString::fromUtf8(keys) << bytes << caret;
    };
    row("typing", "", "'ab'", "ab", 2);
    // Enter leaves two bytes, so the caret after "b" is at 4, not 3.
    row("Enter types CR LF", "", "'a' Enter 'b'", "a\r\nb", 4);
    row("Shift+Enter types a lone LF", "", "'a' S-Enter 'b'", "a\nb", 3);
    row("Tab is never typed", "", "'a' Tab 'b'", "ab", 2);
    // The typed character leaves two bytes in the field's code page and the caret stands after
    // both, at 2.
    row("a Chinese character is two bytes", "", "'中'", "\xD6\xD0", 2);
    // A character the code page cannot hold is written as a single "?", one byte.
    row("outside the code page becomes ?", "", "'한'", "?", 1);
    row("Backspace removes a whole character", "a\xD6\xD0", "C-End BS", "a", 1);
    // C-End puts the caret at 4, Left steps over "b" to 3, and one Backspace takes both CR and LF,
    // leaving "ab" with the caret at 1.
    row("Backspace removes CR LF at once", "a\r\nb", "C-End Left BS", "ab", 1);
    // The literal is split because a hex escape swallows every hex digit after it; written as one
    // string, "a" would join the escape.
    row("Delete removes a whole character",
        "\xD6\xD0"
        "a",
        "C-Home Del", "a", 0);
    // Here too, "0" is a hex digit and would join the escape. The row expects Delete to take only
    // the lead byte, since it does not pair with "0".
    row("Delete removes a lone lead byte alone",
        "\x81"
        "0",
        "C-Home Del", "0", 0);
    row("Left steps over a pair", "a\xD6\xD0", "C-End Left 'x'", "ax\xD6\xD0", 2);
    row("Left steps over CR LF", "a\r\n", "C-End Left 'x'", "ax\r\n", 2);
    // Left from the end stops between the two bytes, so "x" lands at 1 and the caret at 2; the two
    // are not stepped over as one pair.
    row("a lead byte before FF is two steps", "\x81\xFF", "C-End Left 'x'", "\x81x\xFF", 2);
    row("Ctrl+Left to the word's start", "abc def", "C-End C-Left 'x'", "abc xdef", 5);
    // Both Ctrl+Left from the end and Ctrl+Right from the start land at 4, before "d", so both
    // rows leave the same bytes.
    row("Ctrl+Right past the word and the space", "abc def", "C-Home C-Right 'x'", "abc xdef", 5);
    row("Ctrl+Backspace removes the word", "abc def", "C-End C-BS", "abc ", 4);
    row("Shift+Left selects, typing replaces", "abcd", "C-End S-Left S-Left 'x'", "abx", 3);
    // Traced: C-End gives 6, Home gives 4, "x" gives caret 5, End gives 7, and "y" gives 8.
    row("Home and End of the line", "ab\r\ncd", "C-End Home 'x' End 'y'", "ab\r\nxcdy", 8);
    row("Up keeps the column", "abc\r\ndef", "C-End Up 'x'", "abcx\r\ndef", 4);
    // Right gives 1, then Down gives 6, column 1 of "def" after the five bytes "abc\r\n", so "x"
    // lands at 6 and the caret at 7.
    row("Down to the next line", "abc\r\ndef", "C-Home Right Down 'x'", "abc\r\ndxef", 7);
    row("Ctrl+A and typing replaces all", "abc", "C-a 'x'", "x", 1);
    row("Ctrl+A and Delete empties", "abc", "C-a Del", "", 0);
    // One undo takes back only "cd": the typed text comes back in word-sized steps, and the space
    // stays with the first word.
    row("undo gives back a typed word", "", "'ab_cd' C-z", "ab ", 3);
    row("redo with Ctrl+Y", "", "'ab' C-z C-y", "ab", 2);
    row("redo with Ctrl+Shift+Z", "", "'ab' C-z C-S-z", "ab", 2);
    // S-Right selects "a", C-x leaves "bc", C-End moves to 2, and the paste gives "bca" with the
    // caret at 3.
    row("cut and paste", "abc", "C-Home S-Right C-x C-End C-v", "bca", 3);
    row("copy and paste", "abc", "C-Home S-Right C-c C-End C-v", "abca", 4);
    row("Shift+Insert pastes", "abc", "C-Home S-Right C-c C-End S-Ins", "abca", 4);
    // There is no page to move by, so PgDn goes to the last line at the same column: byte 1
    // becomes 3 + 1 = 4, and the caret after "x" is 5.
    row("PageDown keeps the column on the last line", "a\r\nbc", "C-Home Right PgDn 'x'",
        "a\r\nbxc", 5);
    // C-End is column 1 of "c"; PgUp goes to column 1 of "ab", byte 1, and "x" leaves the caret at
    // 2.
    row("PageUp keeps the column on the first line", "ab\r\nc", "C-End PgUp 'x'", "axb\r\nc", 2);
  }
  void key_sequences_leave_these_bytes() {
    QFETCH(QByteArray, start);
    QFETCH(QString, keys);
    QFETCH(QByteArray, bytes);
    QFETCH(int, caret);
    fill(start);
    play(field_.get(), keys);
    // The bytes are compared as spaced hex, so a mismatch prints each byte rather than undecodable
    // text.
    QCOMPARE(hex(field_->value()), bytes.toHex(' '));
    QCOMPARE(field_->selection().caret, caret);
  }

  // Thousands of random edits through the widget's own paths, each its own
  // undo step, against a byte string and the list of its earlier values.
  void random_edits_match_a_byte_string_model() {
    // One key each, so that every edit is one undo step; "\r" stands for Enter.
    const QString typed[] = {u"a"_qs, u"中"_qs, u"_"_qs, u"€"_qs, u"\u00e9"_qs, u"\r"_qs};
    // The pasted texts hold a lone LF, mixed CR LF and CR, and U+2028. The model's expected bytes
    // come from bytes_from_text, so the field's paste must turn line breaks into bytes the same
    // way.
    const QString pasted[] = {u"a"_qs, u"中"_qs, u"\n"_qs, u"x\r\ny\rz"_qs, u"\u2028"_qs};
    // A fixed seed replays the same edits on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(17);
    // The distribution includes both ends: number(0, 6) yields any of the seven operations.
    const auto number = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    std::string model;
    // The histories hold whole earlier values, one per step, and mirror the field's undo and redo
    // stacks.
    std::vector<std::string> undo_values;
    std::vector<std::string> redo_values;
    // Every edit the field makes is a step, even one that leaves the same bytes.
    const auto edited = [&](std::string next) {
      // A new step drops every redo value, the same way a fresh edit in the field ends its redo.
      undo_values.push_back(model);
      redo_values.clear();
      model = std::move(next);
    };
    for (int round = 0; round < 3000; ++round) {
      // Any caret place: stepping from the start finds them.
      std::vector<std::int64_t> places{0};
      // next_step from 0 until the document's size collects every caret place, the end included.
      // Picked positions therefore never fall inside a two-byte character or a CR LF.
      for (std::int64_t at = 0; at < field_->document().size();)
        places.push_back(at = mosuo::field::next_step(field_->document().text(), at));
      const auto pick = [&] {
        return places[static_cast<std::size_t>(
            number(0, static_cast<std::int64_t>(places.size()) - 1))];
      };
      const std::int64_t a = pick();
      // One round in three selects a range, which may run backwards since a can exceed b; the
      // others leave an empty selection at a.
      const std::int64_t b = number(0, 2) == 0 ? pick() : a;
      field_->set_selection({a, b});
      const std::int64_t from = std::min(a, b);
      const std::int64_t to = std::max(a, b);
      std::string next = model;
      const int op = static_cast<int>(number(0, 6));
      switch (op) {
        case 0: {  // typing
          const QString text = typed[number(0, std::size(typed) - 1)];
          const bool enter = text == u"\r"_qs;
          // Enter is expected as CR LF. Other text gets its bytes from bytes_from_text, with
          // underscores already turned into spaces, as play types them.
          const std::string bytes =
              enter ? "\r\n"
                    : mosuo::field::bytes_from_text(QString(text).replace(u'_', u' ')).bytes;
          play(field_.get(), enter ? u"Enter"_qs : u"'"_qs + text + u"'"_qs);
          // Replacing [from, to) covers both an insertion at a bare caret, where to - from is 0,
          // and the replacement of a selection.
          next.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), bytes);
          edited(next);
          break;
        }
        case 1:  // Backspace
          if (from != to)
            next.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
          else if (from > 0) {
            // The step is computed before the key is sent, while the document still holds the
            // model's bytes.
            const std::int64_t before =
                mosuo::field::previous_step(field_->document().text(), from);
            next.erase(static_cast<std::size_t>(before), static_cast<std::size_t>(from - before));
          }
          play(field_.get(), u"BS"_qs);
          // Backspace at 0 with nothing selected changes nothing, and the model records no step
          // either; the field is expected to add none.
          if (from != to || from > 0) edited(next);
          break;
        case 2:  // Delete
          if (from != to)
            next.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
          else if (from < static_cast<std::int64_t>(model.size())) {
            const std::int64_t after = mosuo::field::next_step(field_->document().text(), from);
            next.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(after - from));
          }
          play(field_.get(), u"Del"_qs);
          // Delete at the end with nothing selected is, like Backspace at 0, no step at all.
          if (from != to || from < static_cast<std::int64_t>(model.size())) edited(next);
          break;
        case 3: {  // paste
          const QString text = pasted[number(0, std::size(pasted) - 1)];
          // The clipboard gets plain text, so the paste goes through the field's text-to-bytes
          // path.
          QApplication::clipboard()->setText(text);
          next.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from),
                       mosuo::field::bytes_from_text(text).bytes);
          play(field_.get(), u"C-v"_qs);
          edited(next);
          break;
        }
        case 4:  // undo
          play(field_.get(), u"C-z"_qs);
          // Undo with an empty history leaves the model alone; the field must also do nothing.
          if (!undo_values.empty()) {
            redo_values.push_back(model);
            model = undo_values.back();
            undo_values.pop_back();
          }
          break;
        case 5:  // redo
          play(field_.get(), u"C-y"_qs);
          if (!redo_values.empty()) {
            undo_values.push_back(model);
            model = redo_values.back();
            redo_values.pop_back();
          }
          break;
        case 6:  // a command's write
          // A write replaces the whole value, whatever the selection: zero to five "w" bytes.
          next = std::string(static_cast<std::size_t>(number(0, 5)), 'w');
          field_->write(std::string(next));
          // These lines record the write as one undo step, exactly as edited does.
          undo_values.push_back(model);
          redo_values.clear();
          model = next;
          break;
      }
      // The check runs after every round and names the round, so the first divergence is reported,
      // not a later symptom.
      QVERIFY2(
          field_->value() == model,
          qPrintable(
              u"round %1: %2 against %3"_qs.arg(round).arg(hex(field_->value())).arg(hex(model))));
    }
  }

  void input_method_shows_the_preedit_and_inserts_the_commit() {
    fill("ab");
    field_->set_selection({1, 1});
    // A pre-edit with no attributes, composed at the caret, between "a" and "b".
    QInputMethodEvent preedit(u"zhong"_qs, {});
    QApplication::sendEvent(field_.get(), &preedit);
    QCOMPARE(field_->preedit(), u"zhong"_qs);
    QCOMPARE(field_->value(), std::string("ab"));  // nothing is written while composing
    const QRect caret = field_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(caret.height() > 0);
    QVERIFY(caret.x() > field_->viewport()->x() + 4);  // at the caret, after "a" and the pre-edit
    // The surrounding-text query reports the written text only, without the composing text.
    QCOMPARE(field_->inputMethodQuery(Qt::ImSurroundingText).toString(), u"ab"_qs);
    QCOMPARE(field_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    QInputMethodEvent commit;
    // Committing with no pre-edit string also clears the composition.
    commit.setCommitString(u"中文😀"_qs);
    QApplication::sendEvent(field_.get(), &commit);
    QCOMPARE(field_->preedit(), QString());
    // The emoji is outside the code page and becomes "?". That gives 1 + 2 + 2 + 1 = 6 bytes
    // before "b", where the caret ends.
    QCOMPARE(hex(field_->value()), QByteArray("a\xD6\xD0\xCE\xC4?b").toHex(' '));
    QCOMPARE(field_->selection().caret, 6);
    // One undo takes back the whole commit, not one character of it.
    play(field_.get(), u"C-z"_qs);
    QCOMPARE(field_->value(), std::string("ab"));
  }

  // A pre-edit at one end of a selection: the highlight lies over the
  // selected characters, which stand after the pre-edit where the caret is
  // their start, before it where the caret is their end; never over it.
  void the_selection_stays_on_its_characters_beside_a_preedit_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    // Offsets are on "abcxyz": anchor 6 with caret 3 selects "xyz" with the caret at its start;
    // anchor 0 with caret 3 selects "abc" with the caret at its end.
    QTest::newRow("the caret at the selection's start") << 6 << 3;
    QTest::newRow("the caret at the selection's end") << 0 << 3;
  }
  void the_selection_stays_on_its_characters_beside_a_preedit() {
    QFETCH(int, anchor);
    QFETCH(int, caret);
    fill("abcxyz");
    field_->set_selection({anchor, caret});
    const QColor highlight = field_->palette().color(QPalette::Active, QPalette::Highlight);
    // the columns, at the first line's middle, that show the highlight
    const auto highlighted = [&] {
      const QImage image = field_->viewport()->grab().toImage();
      const int y = 4 + field_->line_height() / 2;
      int first = -1;
      int last = -1;
      for (int x = 0; x < image.width(); ++x) {
        // Only pixels in exactly the active highlight colour count, so text and background around
        // them are ignored.
        if (image.pixelColor(x, y) != highlight) continue;
        if (first < 0) first = x;
        last = x;
      }
      return std::pair(first, last);
    };
    const auto [before_first, before_last] = highlighted();
    QVERIFY(before_first >= 0);
    // Taken before the pre-edit arrives, the caret's x is where the pre-edit will start.
    const int caret_x = field_->caret_rect().x();
    QInputMethodEvent preedit(u"zhong"_qs, {});
    QApplication::sendEvent(field_.get(), &preedit);
    const int preedit_width = QFontMetrics(field_->font()).horizontalAdvance(u"zhong"_qs);
    const auto [first, last] = highlighted();
    // a pixel either way: the blinking caret may cover the highlight's edge
    if (caret < anchor) {  // "xyz" selected, after the pre-edit now
      // With the caret at the selection's start, the highlight must begin past the pre-edit's full
      // width, two pixels allowed for the caret's edge.
      QVERIFY2(first >= caret_x + preedit_width - 2, qPrintable(u"%1"_qs.arg(first)));
      // The highlighted width stays the same within a pixel, so the whole selection moved right
      // and was not cut by the pre-edit.
      QVERIFY(qAbs((last - first) - (before_last - before_first)) <= 1);
    } else {  // "abc" selected, before the pre-edit still
      QVERIFY(qAbs(first - before_first) <= 1);
      QVERIFY2(qAbs(last - before_last) <= 1, qPrintable(u"%1 %2"_qs.arg(last).arg(before_last)));
    }
  }

  // An input method may replace characters around the caret with its commit,
  // counted in characters from the caret with any selection taken out first,
  // as Qt's own fields count them; one undo gives the text back.
  void input_method_replaces_characters_around_the_caret_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("commit");
    // from is signed and, like length, counts characters, while anchor, caret and new_caret are
    // byte offsets.
    QTest::addColumn<int>("from");  // characters from the caret
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("new_caret");
    QTest::newRow("a commit at the caret") << QByteArray("ab") << 1 << 1 << u"中"_qs << 0 << 0
                                           << QByteArray(
                                                  "a\xD6\xD0"
                                                  "b")
                                           << 3;
    // The caret is at byte 3, after the two-byte character. Going back two characters covers "a"
    // and that character, three bytes, so "xb" is left with the caret at 1.
    QTest::newRow("a correction of the two characters before the caret")
        << QByteArray(
               "a\xD6\xD0"
               "b")
        << 3 << 3 << u"x"_qs << -2 << 2 << QByteArray("xb") << 1;
    // CR LF counts as one character: from -1 with length 1 at byte 4 removes both bytes.
    QTest::newRow("a line break before the caret deleted")
        << QByteArray("ab\r\ncd") << 4 << 4 << QString() << -1 << 1 << QByteArray("abcd") << 2;
    // Taking out the selected "bc" first leaves "ad" with the caret at 1. The range then runs from
    // 0 over two characters, "a" and "d", so only "Z" is left.
    QTest::newRow("a range across the caret takes the selection with it")
        << QByteArray("abcd") << 1 << 3 << u"Z"_qs << -1 << 2 << QByteArray("Z") << 1;
    // Removing "c" leaves "abd" with the caret at 2; one character back is "b", so the result is
    // "aXd".
    QTest::newRow("the selection and a character before it")
        << QByteArray("abcd") << 2 << 3 << u"X"_qs << -1 << 1 << QByteArray("aXd") << 2;
    // Removing "b" leaves "acd" with the caret at 1; from +1 is "d", replaced by "Y", and the
    // caret ends after it at 3.
    QTest::newRow("the selection and a character after it")
        << QByteArray("abcd") << 1 << 2 << u"Y"_qs << 1 << 1 << QByteArray("acY") << 3;
  }
  void input_method_replaces_characters_around_the_caret() {
    QFETCH(QByteArray, start);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, commit);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QByteArray, bytes);
    QFETCH(int, new_caret);
    fill(start);
    field_->set_selection({anchor, caret});
    QInputMethodEvent event;
    event.setCommitString(commit, from, length);
    QApplication::sendEvent(field_.get(), &event);
    QCOMPARE(hex(field_->value()), bytes.toHex(' '));
    // After the commit the selection is a bare caret right after the inserted text.
    QCOMPARE(field_->selection(), (selection{new_caret, new_caret}));
    play(field_.get(), u"C-z"_qs);
    // The single undo restores the selection's characters as well as the replaced range.
    QCOMPARE(hex(field_->value()), start.toHex(' '));
  }

  void input_method_reads_the_start_of_a_large_selection() {
    // 200000 single-byte characters, all selected, while the query answers with only the first 64
    // * 1024.
    fill(QByteArray(200000, 'a'));
    field_->select_all();
    QCOMPARE(field_->inputMethodQuery(Qt::ImCurrentSelection).toString().size(), 64 * 1024);
  }

  // Copy from one field and paste into another gives the bytes back, each
  // one: the clipboard holds them exactly beside the text.
  void clipboard_round_trip_of_every_one_and_two_byte_value() {
    // A second field, never shown, receives each paste.
    TextField other;
    // The loops cover 255 first bytes and, for each, either no second byte (second 0) or one of
    // 255 more: 65280 values. A zero first byte is left out.
    for (int first = 1; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        std::string value{static_cast<char>(first)};
        if (second > 0) value += static_cast<char>(second);
        field_->write(std::string(value));
        field_->select_all();
        field_->copy();
        // The other field is emptied first, so its value after the paste is exactly what came from
        // the clipboard.
        other.write(std::string());
        other.paste();
        if (other.value() != value)
          QFAIL(qPrintable(hex(value) + " came back as " + hex(other.value())));
      }
    }
  }

  // Writing in place (the source field's normalisation) keeps the caret and
  // the selection beside the same characters.
  void writing_in_place_keeps_the_selection_beside_its_characters_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("new_anchor");
    QTest::addColumn<int>("new_caret");
    // Nine bytes with the caret at 8, before "z". A two-byte character before it becomes the one
    // byte ",", so the caret moves back one, to 7.
    QTest::newRow("caret after the change") << QByteArray(
                                                   "{1\xA3\xAC"
                                                   "2}xyz")
                                            << 8 << 8 << QByteArray("{1,2}xyz") << 7 << 7;
    // Anchor 2 stands before "1" and caret 6 before the second two-byte character. After the
    // change they stand before "1" at 1 and before the second "," at 4.
    QTest::newRow("between two changes") << QByteArray(
                                                "\xA3\xFB"
                                                "1\xA3\xAC"
                                                "2\xA3\xAC"
                                                "3\xA3\xFD")
                                         << 2 << 6 << QByteArray("{1,2,3}") << 1 << 4;
    // The change lies after both ends, so anchor 1 and caret 0 keep their offsets.
    QTest::newRow("before the change")
        << QByteArray("ab\xA3\xAC") << 1 << 0 << QByteArray("ab,") << 1 << 0;
    // Both ends at 6 are past the new two-byte value, so both are clamped to 2.
    QTest::newRow("a shorter value clamps")
        << QByteArray("abcdef") << 6 << 6 << QByteArray("ab") << 2 << 2;
  }
  void writing_in_place_keeps_the_selection_beside_its_characters() {
    QFETCH(QByteArray, before);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QByteArray, after);
    QFETCH(int, new_anchor);
    QFETCH(int, new_caret);
    fill(before);
    field_->set_selection({anchor, caret});
    field_->write_in_place(after.toStdString());
    QCOMPARE(hex(field_->value()), after.toHex(' '));
    QCOMPARE(field_->selection(), (selection{new_anchor, new_caret}));
  }

  void a_write_is_one_undo_step() {
    play(field_.get(), u"'typed'"_qs);
    // The write comes after the typing, so one undo must return exactly "typed" and one redo
    // "written".
    field_->write("written");
    play(field_.get(), u"C-z"_qs);
    QCOMPARE(field_->value(), std::string("typed"));
    play(field_.get(), u"C-y"_qs);
    QCOMPARE(field_->value(), std::string("written"));
  }

  // A command's result moves in without a copy, for a write and for a
  // write that keeps the caret alike, and a key typed into its middle
  // copies nothing far from it: the text's start stays where it was written.
  void a_written_value_moves_in_and_a_key_copies_only_what_is_near() {
    for (const bool in_place : {false, true}) {
      // One megabyte, well past any small-string buffer, so moving the string keeps its heap
      // buffer and its data pointer.
      std::string value(1 << 20, 'a');
      const char* bytes = value.data();
      in_place ? field_->write_in_place(std::move(value)) : field_->write(std::move(value));
      // The document's first piece starting at the very same address shows that the value was
      // moved in, not copied.
      QCOMPARE(field_->document().bytes().piece_at(0).data(), bytes);
      field_->set_selection({1 << 19, 1 << 19});
      play(field_.get(), u"'x'"_qs);
      // After "x" is typed at byte 1 << 19, the first piece still begins at the original buffer,
      // so the key did not rebuild the text's start.
      QCOMPARE(field_->document().bytes().piece_at(0).data(), bytes);
      // copy takes the byte range from one before to two after the insertion point, giving the
      // three bytes "a", "x", "a".
      QCOMPARE(field_->document().bytes().copy((1 << 19) - 1, (1 << 19) + 2), std::string("axa"));
    }
  }

  void a_dropped_file_is_reported_and_dropped_text_inserted() {
    // The spy records each file_dropped emission together with its arguments.
    QSignalSpy dropped(field_.get(), &TextField::file_dropped);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/tmp/some file.txt"_qs)});
    const QPoint at = field_->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &enter);
    // A drag carrying a file URL must be accepted at enter, or no drop would follow.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &drop);
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped.front().front().toString(), u"/tmp/some file.txt"_qs);
    // The dropped file is only reported: its path is the signal's first argument, and the text
    // stays empty.
    QCOMPARE(field_->value(), std::string());

    fill("ab");
    QMimeData text;
    text.setText(u"中"_qs);
    // A text drop near the viewport's top-left corner lands at place 0, so the character goes in
    // before "ab".
    QDragEnterEvent text_enter(QPoint(4, 6), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &text_enter);
    QDropEvent text_drop(QPointF(4, 6), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &text_drop);
    QCOMPARE(hex(field_->value()), QByteArray("\xD6\xD0"
                                              "ab")
                                       .toHex(' '));
  }

  void the_context_menu_is_in_chinese() {
    // Text on the clipboard enables paste, and the one-byte selection enables cut, copy and
    // delete.
    QApplication::clipboard()->setText(u"x"_qs);
    fill("abc");
    field_->set_selection({0, 1});
    std::unique_ptr<QMenu> menu(field_->createStandardContextMenu());
    QStringList captions;
    QStringList enabled;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      captions << action->text();
      if (action->isEnabled()) enabled << action->text();
    }
    QCOMPARE(captions, QStringList({u"撤消(&U)"_qs, u"重做(&R)"_qs, u"剪切(&T)"_qs, u"复制(&C)"_qs,
                                    u"粘贴(&P)"_qs, u"删除"_qs, u"全选"_qs}));
    // Undo is enabled because the write from fill is a step; redo is not, since nothing has been
    // undone.
    QCOMPARE(enabled, QStringList({u"撤消(&U)"_qs, u"剪切(&T)"_qs, u"复制(&C)"_qs, u"粘贴(&P)"_qs,
                                   u"删除"_qs, u"全选"_qs}));
  }

  void the_selection_is_hidden_without_the_focus() {
    fill("selected text");
    field_->select_all();
    const QColor highlight = field_->palette().color(QPalette::Active, QPalette::Highlight);
    const auto shows_highlight = [&] {
      const QImage image = field_->viewport()->grab().toImage();
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, 10) == highlight) return true;
      return false;
    };
    QVERIFY(shows_highlight());
    QWidget elsewhere;
    elsewhere.show();
    // Activating another window takes the focus away, and with it the highlight must go from the
    // field's painting.
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!shows_highlight());
  }

  void the_accessible_text_interface_answers_by_range() {
    // CR LF counts as one character and the two-byte character as one, hence five.
    fill("ab\r\n\xD6\xD0x");  // a b CR LF 中 x: five characters
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field_.get());
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 5);
    // The accessible text reports the CR LF as a single "\n".
    QCOMPARE(text->text(0, 5), u"ab\n中x"_qs);
    QCOMPARE(text->text(3, 4), u"中"_qs);
    // Byte range 4..6 is the two-byte character, character 3, and the caret at byte 6 is character
    // 4.
    field_->set_selection({4, 6});
    QCOMPARE(text->cursorPosition(), 4);
    QCOMPARE(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 4);
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), u"ab\n"_qs);
    QCOMPARE(end, 3);
    QCOMPARE(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end), u"中"_qs);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable != nullptr);
    // Character offsets 0 to 2 cover "ab"; the replacement goes in as the character's two bytes.
    editable->replaceText(0, 2, u"文"_qs);
    QCOMPARE(hex(field_->value()), QByteArray("\xCE\xC4\r\n\xD6\xD0x").toHex(' '));
    // The replacement character and the line break are one character each, so offsets 0 to 2
    // remove three bytes.
    editable->deleteText(0, 2);  // 文 and the line break
    QCOMPARE(hex(field_->value()), QByteArray("\xD6\xD0x").toHex(' '));
    // Setting the Value text replaces the whole value, like a write.
    accessible->setText(QAccessible::Value, u"new"_qs);
    QCOMPARE(field_->value(), std::string("new"));
    QCOMPARE(accessible->text(QAccessible::Value), u"new"_qs);
  }

  void a_long_text_scrolls_to_its_end() {
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "line " + std::to_string(i) + "\r\n";
    fill(bytes_of(lines));
    play(field_.get(), u"C-End"_qs);
    QCOMPARE(field_->selection().caret, static_cast<std::int64_t>(lines.size()));
    // The view stays at the end, the caret in it, while the lines before
    // are wrapped on the other thread and counted anew.
    const auto at_the_end = [&] {
      const QScrollBar* bar = field_->verticalScrollBar();
      // place_at gives the byte offset shown at the viewport's top-left, the first shown byte.
      const auto shown_from = static_cast<std::size_t>(field_->place_at(QPoint(1, 1)));
      // The checks: the bar is at its end, the caret is on the last line and inside the view, and
      // the view begins at a line start. The bytes shown run at most one page of lines past
      // pageStep, each counted at twelve bytes.
      return bar->value() == bar->maximum() &&
             field_->caret_line() == field_->document().lines().line_count() - 1 &&
             field_->caret_rect().bottom() <= field_->viewport()->height() &&
             // the view's lines are the text's last ones
             lines.compare(shown_from, 5, "line ") == 0 &&
             lines.size() - shown_from <= static_cast<std::size_t>(bar->pageStep() + 1) * 12;
    };
    // Repainting lays out the view before it is checked.
    field_->viewport()->repaint();
    QVERIFY(at_the_end());
    // Counting the wrapped lines may take up to thirty seconds; the same end state must hold once
    // it is done.
    QTRY_VERIFY_WITH_TIMEOUT(field_->document().lines().complete(), 30000);
    field_->viewport()->repaint();
    QVERIFY(at_the_end());
  }
};

// QTEST_MAIN makes the QApplication that widgets, focus and the clipboard need. The moc include
// supplies the Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(TextFieldTest)
#include "test_field_widget.moc"
