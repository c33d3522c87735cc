// Every question the desktop may put to a field, at every kind of place: an
// input method's queries and commits (replacement ranges and pre-edit
// cursors inside and outside the text) and a screen reader's text and
// editable-text calls (offsets inside, at the end, past it, negative and
// huge), in every kind of state the field can be in. Nothing may crash or
// read outside the text (this runs under the sanitizers too, with the buffer
// checking its indices), and every answer lies inside the text.
#include <private/qguiapplication_p.h>   // the platform integration
#include <qpa/qplatformaccessibility.h>  // switching accessibility on
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QInputMethodEvent>
#include <QTest>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "model/outside_places.hpp"
#include "widget/code_page.hpp"
#include "widget/field_accessible.hpp"
#include "widget/text_field.hpp"

using mosuo::TextField;

namespace {

// A state of the field, made from an empty one.
struct field_state {
  const char* name;
  std::function<void(TextField&)> make;
};

void select(TextField& field, std::int64_t anchor, std::int64_t caret) {
  field.set_selection({anchor, caret});
}

std::string mixed_text(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "line \xD6\xD0\xCE\xC4 of text\r\n";
  return text;
}

const std::vector<field_state>& states() {
  static const std::vector<field_state> all = {
      {"empty", [](TextField&) {}},
      {"one byte", [](TextField& f) { f.write("a"); }},
      {"a lone lead byte at the end",
       [](TextField& f) {
         f.write("ab\x81");
         select(f, 3, 3);
       }},
      {"CR LF at the end",
       [](TextField& f) {
         f.write("ab\r\n");
         select(f, 4, 4);
       }},
      {"odd bytes",
       [](TextField& f) {
         f.write("\x80\xFF\x81\x7F\r\r\n\n\xA1");
         select(f, 2, 5);
       }},
      {"a selection to the end",
       [](TextField& f) {
         f.write("\xD6\xD0\xCE\xC4 abc\r\ndef");
         select(f, 2, 13);
       }},
      {"the caret at the end of a 1 MB line",
       [](TextField& f) {
         f.write(std::string(std::size_t{1} << 20, 'x'));
         select(f, 1 << 20, 1 << 20);
       }},
      {"a text just written by a command",
       [](TextField& f) { f.write(TextField::indexed(mixed_text(300000))); }},
      {"a text being wrapped on its other thread",
       [](TextField& f) {
         f.write(mixed_text(std::size_t{8} << 20));
         select(f, 5000, 4000000);
       }},
      {"a pre-edit at the caret",
       [](TextField& f) {
         f.write("ab\xD6\xD0");
         select(f, 2, 2);
         QInputMethodEvent preedit(u"zhong"_qs, {});
         QCoreApplication::sendEvent(&f, &preedit);
       }},
  };
  return all;
}

// Offsets a screen reader may give, around a text of `count` characters.
std::vector<int> offsets_around(int count) {
  return {0, 1, count / 2, count - 1, count, count + 1, -1, -count - 1, INT_MIN, INT_MAX};
}

// `count` offsets after `at`, as far as an int goes.
int beyond(int at, int count) {
  return static_cast<int>(std::min<std::int64_t>(std::int64_t{at} + count, INT_MAX));
}

// The field's own state lies inside its text: the caret and the other end of
// the selection at caret places.
void expect_whole(const TextField& field) {
  const mosuo::field::field_document& document = field.document();
  const mosuo::field::text_ref text = document.text_anywhere();
  for (const std::int64_t at : {field.selection().anchor, field.selection().caret}) {
    QVERIFY2(at >= 0 && at <= document.size(), qPrintable(QString::number(at)));
    QCOMPARE(mosuo::field::caret_place_at_or_before(text, at), at);
  }
}

// A range an answer gives, in characters.
void expect_range(int start, int end, int count) {
  QVERIFY2(0 <= start && start <= end && end <= count,
           qPrintable(u"%1 to %2 of %3"_qs.arg(start).arg(end).arg(count)));
}

}  // namespace

class OutsideQuestionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TextField> field_;
  QAccessibleTextInterface* text_ = nullptr;
  QAccessibleEditableTextInterface* editable_ = nullptr;

  void make(int state) {
    field_ = std::make_unique<TextField>();
    field_->resize(336, 232);
    field_->show();
    field_->setFocus();
    states()[static_cast<std::size_t>(state)].make(*field_);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field_.get());
    text_ = accessible->textInterface();
    editable_ = accessible->editableTextInterface();
  }

  // The character count is the count of the text screen readers are given.
  void expect_counted() {
    QCOMPARE(text_->characterCount(), mosuo::field::text_from_bytes(field_->value()).size());
  }

 private slots:
  void initTestCase() {
    QAccessible::installFactory(mosuo::field_accessible_factory);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (platform != nullptr) platform->setActive(true);  // edits are told as they happen too
  }
  void cleanup() { field_.reset(); }

  void states_data() {
    QTest::addColumn<int>("state");
    for (std::size_t k = 0; k < states().size(); ++k)
      QTest::newRow(states()[k].name) << static_cast<int>(k);
  }

  void input_method_queries_data() { states_data(); }
  void input_method_queries() {
    QFETCH(int, state);
    make(state);
    for (int bit = 0; bit < 32; ++bit) field_->inputMethodQuery(static_cast<Qt::InputMethodQuery>(1u << bit));
    field_->inputMethodQuery(Qt::ImQueryAll);
    const QString around = field_->inputMethodQuery(Qt::ImSurroundingText).toString();
    for (const Qt::InputMethodQuery query : {Qt::ImCursorPosition, Qt::ImAnchorPosition}) {
      const int at = field_->inputMethodQuery(query).toInt();
      QVERIFY2(at >= 0 && at <= around.size(), qPrintable(QString::number(at)));
    }
    const QString selected = field_->inputMethodQuery(Qt::ImCurrentSelection).toString();
    QVERIFY(selected.size() <= text_->characterCount());
    QVERIFY(field_->inputMethodQuery(Qt::ImCursorRectangle).toRectF().intersects(
        QRectF(QPointF(0, 0), QSizeF(field_->size()))));
    expect_whole(*field_);
  }

  // Commits that replace characters counted from the caret, anywhere, and
  // pre-edits whose cursor lies anywhere.
  void input_method_commits_data() { states_data(); }
  void input_method_commits() {
    QFETCH(int, state);
    make(state);
    for (const int from : {INT_MIN, -1000000, -2, -1, 0, 1, 2, 1000000, INT_MAX}) {
      for (const int length : {0, 1, 3, INT_MAX}) {
        QInputMethodEvent commit;
        commit.setCommitString(u"\u4E2D"_qs, from, length);
        QCoreApplication::sendEvent(field_.get(), &commit);
        expect_whole(*field_);
      }
    }
    for (const int cursor : {INT_MIN, -1, 0, 2, 5, INT_MAX}) {
      QInputMethodEvent preedit(
          u"pin"_qs, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1),
                      QInputMethodEvent::Attribute(QInputMethodEvent::Selection, cursor, 3)});
      QCoreApplication::sendEvent(field_.get(), &preedit);
      (void)field_->caret_rect();
      field_->inputMethodQuery(Qt::ImCursorRectangle);
      field_->viewport()->repaint();
    }
    QInputMethodEvent end;
    QCoreApplication::sendEvent(field_.get(), &end);
    expect_counted();
  }

  // Every reading call at every kind of offset: the ranges it gives are the
  // text's, and its text is as long as its range.
  void screen_reader_reads_data() { states_data(); }
  void screen_reader_reads() {
    QFETCH(int, state);
    make(state);
    expect_counted();
    const int count = text_->characterCount();
    int start = 0;
    int end = 0;
    for (const int at : offsets_around(count)) {
      for (const int to : offsets_around(count)) QVERIFY(text_->text(at, to).size() <= count);
      for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                  QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                  QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        using reading = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType,
                                                              int*, int*) const;
        for (const reading read : {&QAccessibleTextInterface::textAtOffset,
                                   &QAccessibleTextInterface::textBeforeOffset,
                                   &QAccessibleTextInterface::textAfterOffset}) {
          const QString unit = (text_->*read)(at, boundary, &start, &end);
          expect_range(start, end, count);
          QCOMPARE(unit.size(), end - start);
        }
      }
      text_->attributes(at, &start, &end);
      expect_range(start, end, count);
      (void)text_->characterRect(at);
    }
    for (const QPoint point : {QPoint(-100000, -100000), QPoint(0, 0), QPoint(30, 30),
                               QPoint(100000, 100000), QPoint(INT_MAX / 2, INT_MIN / 2)}) {
      const int at = text_->offsetAtPoint(field_->mapToGlobal(point));
      QVERIFY2(at == -1 || (at >= 0 && at <= count), qPrintable(QString::number(at)));
    }
    text_->selection(0, &start, &end);
    expect_range(start, end, count);
    text_->selection(INT_MAX, &start, &end);
    expect_range(start, end, count);
    const int caret = text_->cursorPosition();
    QVERIFY(caret >= 0 && caret <= count);
    QAccessible::queryAccessibleInterface(field_.get())->text(QAccessible::Value);
  }

  // Every call that moves the caret or the selection, or edits, at every
  // kind of offset: the field stays whole and its count right.
  void screen_reader_edits_data() { states_data(); }
  void screen_reader_edits() {
    QFETCH(int, state);
    make(state);
    for (const int at : offsets_around(text_->characterCount())) {
      text_->setCursorPosition(at);
      expect_whole(*field_);
      for (const int to : {at, 0, INT_MAX, INT_MIN, -1}) {
        text_->setSelection(0, at, to);
        expect_whole(*field_);
        text_->addSelection(to, at);
        text_->scrollToSubstring(at, to);
      }
      text_->removeSelection(0);
      text_->removeSelection(INT_MAX);
      expect_whole(*field_);
    }
    const std::vector<int> offsets = offsets_around(text_->characterCount());
    for (const int at : offsets) {
      editable_->insertText(at, u"\u4E2Dx\r\n"_qs);
      expect_whole(*field_);
      editable_->replaceText(at, beyond(at, 2), u"y"_qs);
      expect_whole(*field_);
      editable_->deleteText(at, beyond(at, 1));
      expect_whole(*field_);
    }
    expect_counted();
    for (const int at : offsets) {  // what is left of the text goes last
      editable_->deleteText(at, INT_MAX);
      editable_->deleteText(INT_MIN, at);
      expect_whole(*field_);
    }
    expect_counted();
  }
};

QTEST_MAIN(OutsideQuestionsTest)
#include "test_outside_questions.moc"
