// The field to screen readers, with accessibility switched on as a screen
// reader switches it on: the events each edit and caret move sends, in the
// accessible interface's characters; character offsets that stay right
// through edits; paragraphs of a very long line answered a piece at a time.
#include <private/qguiapplication_p.h>   // the platform integration
#include <qpa/qplatformaccessibility.h>  // switching accessibility on
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QTest>
#include <random>

#include "widget/field_accessible.hpp"
#include "widget/text_field.hpp"

using mosuo::TextField;

namespace {

QStringList heard;  // the events screen readers would have heard, in order
const QObject* listened = nullptr;

void hear(QAccessibleEvent* event) {
  if (event->object() != listened) return;
  switch (event->type()) {
    case QAccessible::TextInserted: {
      const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
      heard << u"insert %1 %2"_qs.arg(e->changePosition()).arg(e->textInserted());
      break;
    }
    case QAccessible::TextRemoved: {
      const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
      heard << u"remove %1 %2"_qs.arg(e->changePosition()).arg(e->textRemoved());
      break;
    }
    case QAccessible::TextUpdated: {
      const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
      heard << u"update %1 %2>%3"_qs.arg(e->changePosition())
                   .arg(e->textRemoved(), e->textInserted());
      break;
    }
    case QAccessible::TextSelectionChanged: {
      const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
      heard << u"select %1 %2"_qs.arg(e->selectionStart()).arg(e->selectionEnd());
      break;
    }
    case QAccessible::TextCaretMoved:
      heard << u"caret %1"_qs.arg(
          static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
      break;
    default:
      break;
  }
}

// Words are keys ("BS", "Enter", "C-z") or text to type.
void press(QWidget* widget, const QString& keys) {
  for (const QString& word : keys.split(u' ', Qt::SkipEmptyParts)) {
    if (word == u"BS"_qs)
      QTest::keyClick(widget, Qt::Key_Backspace);
    else if (word == u"Enter"_qs)
      QTest::keyClick(widget, Qt::Key_Return);
    else if (word == u"C-z"_qs)
      QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    else
      QTest::keyClicks(widget, word);
  }
}

// The caret places of a text, by stepping from its start: the place of
// character offset k is places[k].
std::vector<std::int64_t> places_of(const mosuo::field::field_document& document) {
  std::vector<std::int64_t> places{0};
  for (std::int64_t at = 0; at < document.size();)
    places.push_back(at = mosuo::field::next_step(document.text(), at));
  return places;
}

}  // namespace

class FieldAccessibleTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TextField> field_;
  QAccessibleTextInterface* text_ = nullptr;

 private slots:
  void initTestCase() {
    QAccessible::installFactory(mosuo::field_accessible_factory);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (platform == nullptr) QSKIP("this platform plugin has no accessibility");
    platform->setActive(true);
    QAccessible::installUpdateHandler(hear);
    QVERIFY(QAccessible::isActive());
  }

  void init() {
    field_ = std::make_unique<TextField>();
    field_->resize(336, 232);
    field_->show();
    field_->setFocus();
    listened = field_.get();
    text_ = QAccessible::queryAccessibleInterface(field_.get())->textInterface();
    QVERIFY(text_ != nullptr);
  }
  void cleanup() {
    listened = nullptr;
    field_.reset();
  }

  // Positions count characters: a Chinese character and CR LF are one each.
  void edits_are_told_in_characters_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("anchor");  // bytes
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("typing after a Chinese character")
        << QByteArray("\xD6\xD0") << 2 << 2 << u"a"_qs
        << QStringList{u"insert 1 a"_qs, u"caret 2"_qs};
    QTest::newRow("Enter after a line break") << QByteArray("a\r\nb") << 4 << 4 << u"Enter"_qs
                                              << QStringList{u"insert 3 \n"_qs, u"caret 4"_qs};
    QTest::newRow("Backspace over a Chinese character")
        << QByteArray(
               "a\xD6\xD0"
               "b")
        << 3 << 3 << u"BS"_qs << QStringList{u"remove 1 中"_qs, u"caret 1"_qs};
    QTest::newRow("typing over a selection across a line break")
        << QByteArray("ab\r\ncd") << 1 << 5 << u"x"_qs
        << QStringList{u"update 1 b\nc>x"_qs, u"select 2 2"_qs, u"caret 2"_qs};
    QTest::newRow("undo of typed characters")
        << QByteArray("\xD6\xD0") << 2 << 2 << u"ab C-z"_qs
        << QStringList{u"insert 1 a"_qs, u"caret 2"_qs,     u"insert 2 b"_qs,
                       u"caret 3"_qs,    u"remove 1 ab"_qs, u"caret 1"_qs};
  }
  void edits_are_told_in_characters() {
    QFETCH(QByteArray, start);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QStringList, events);
    field_->write(start.toStdString());
    field_->set_selection({anchor, caret});
    heard.clear();
    press(field_.get(), keys);
    QCOMPARE(heard, events);
  }

  // A write of a large text is told with the start of the texts, not all.
  void a_large_write_is_told_with_its_start() {
    field_->write(std::string(100000, 'a'));
    heard.clear();
    field_->write(std::string(200000, 'b'));
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard[0].left(9), u"update 0 "_qs);
    QCOMPARE(heard[0].size(), 9 + 65536 + 1 + 65536);
    QCOMPARE(heard[1], u"caret 0"_qs);
  }

  // Edits that pair the bytes after them anew (a lone lead byte put into a
  // run of Chinese characters re-pairs the run up to its end), against
  // offsets counted from the start each time.
  void character_offsets_stay_right_through_edits() {
    const std::string pieces[] = {
        "\xB0\xA1\xB0\xA1\xB0\xA1", "\xD6\xD0", "\x81", "abc", "\r\n", "\n", " ", "\xFF", "\r"};
    constexpr std::size_t pairing = 3;  // the pieces before this one never end a run
    std::mt19937 random(3);
    const auto number = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    const auto some_bytes = [&](int count, std::size_t kinds) {
      std::string bytes;
      for (int i = 0; i < count; ++i) bytes += pieces[random() % kinds];
      return bytes;
    };
    std::string runs;  // runs of about 60 KB, longer than the marks' spacing
    for (int run = 0; run < 5; ++run) runs += some_bytes(15000, pairing) + "\r\n";
    field_->write(std::move(runs));
    QCOMPARE(text_->characterCount(), static_cast<int>(places_of(field_->document()).size()) - 1);
    for (int round = 0; round < 150; ++round) {
      const std::int64_t size = field_->document().size();
      const std::int64_t from = number(0, size);
      const std::int64_t to = std::min(size, from + number(0, round % 10 == 0 ? 40000 : 3));
      field_->replace_bytes(from, to,
                            some_bytes(static_cast<int>(number(0, 3)), std::size(pieces)));
      const std::vector<std::int64_t> places = places_of(field_->document());
      const auto last = static_cast<std::int64_t>(places.size()) - 1;
      QCOMPARE(text_->characterCount(), static_cast<int>(last));
      // One probe beside the edit, where marks were dropped and made again.
      const std::int64_t near =
          std::lower_bound(places.begin(), places.end(), from) - places.begin();
      for (int probe = 0; probe < 4; ++probe) {
        const std::int64_t k =
            probe == 0 ? number(std::max<std::int64_t>(0, near - 5), std::min(last, near + 5))
                       : number(0, last);
        text_->setCursorPosition(static_cast<int>(k));
        QCOMPARE(field_->selection().caret, places[static_cast<std::size_t>(k)]);
        const std::int64_t j = number(0, last);
        field_->set_selection(
            {places[static_cast<std::size_t>(j)], places[static_cast<std::size_t>(j)]});
        QCOMPARE(text_->cursorPosition(), static_cast<int>(j));
      }
    }
  }

  // A paragraph runs from a line feed to the next; a paragraph of a very
  // long line is answered in pieces that end at visual line boundaries.
  void paragraphs_are_answered_in_bounded_pieces() {
    std::string words;
    for (int i = 0; i < 100000; ++i) words += "word ";
    field_->write("head\r\n" + words + "\r\ntail");
    int start = 0;
    int end = 0;
    QCOMPARE(text_->textAtOffset(2, QAccessible::ParagraphBoundary, &start, &end), u"head\n"_qs);
    QCOMPARE(start, 0);
    QCOMPARE(end, 5);
    const int count = text_->characterCount();
    QCOMPARE(text_->textAtOffset(count - 1, QAccessible::ParagraphBoundary, &start, &end),
             u"tail"_qs);
    QCOMPARE(end, count);
    const int middle = 5 + 250000;
    const QString piece = text_->textAtOffset(middle, QAccessible::ParagraphBoundary, &start, &end);
    QVERIFY(start < middle && middle < end);
    QVERIFY2(piece.size() <= 3 * 65536, qPrintable(QString::number(piece.size())));
    QCOMPARE(piece.size(), end - start);
    // The piece's ends are visual lines' ends.
    for (const int edge : {start, end}) {
      int line_start = 0;
      int line_end = 0;
      text_->textAtOffset(edge, QAccessible::LineBoundary, &line_start, &line_end);
      QCOMPARE(line_start, edge);
    }
  }
};

QTEST_MAIN(FieldAccessibleTest)
#include "test_field_accessible.moc"
