// Every byte visible, and every byte through copy and paste: the bytes that
// are no character a font can show are drawn as marks, stepped over and
// copied like any character; the clipboard holds the exact bytes beside the
// text for other programs; what the code page cannot hold is said once.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

#include "field_test_support.hpp"
#include "widget/clipboard.hpp"
#include "widget/drawn_text.hpp"
#include "widget/field_texts.hpp"
#include "widget/text_field.hpp"

using mosuo::TextField;
using namespace mosuo::field_test;
namespace field = mosuo::field;

namespace {

// The columns of a field's image that hold anything but its background, in
// the rows of `rect`.
std::pair<int, int> ink_columns(const QImage& image, const QRect& rect) {
  int first = image.width();
  int last = -1;
  const QColor background(Qt::white);
  for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

void drop_into(TextField& field, const QMimeData& data) {
  const QPoint at(4, 6);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(field.viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(field.viewport(), &drop);
}

QString unmappable_said(int count) {
  return QString::fromUtf8(mosuo::texts::unmappable_replaced).arg(count);
}

}  // namespace

class OddBytesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TextField> field_;

 private slots:
  void init() {
    field_ = shown_field();
    QVERIFY(QTest::qWaitForWindowActive(field_.get()));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
  }
  void cleanup() { field_.reset(); }

  // `at` and `length` place the odd character in `value`; `shown` is its
  // mark's label, or the character a font draws, or "\n" for a line break.
  void each_odd_byte_is_one_visible_character_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, const QByteArray& value, int at, int length,
                        const QString& shown) {
      QTest::newRow(name) << value << at << length << shown;
    };
    row("lone lead byte at the end", "a\xD6", 1, 1, u"D6"_qs);
    row("lead byte before a trail it cannot take (30)", "a\x81\x30", 1, 1, u"81"_qs);
    row("lead byte before 7F", "a\xD6\x7F", 1, 1, u"D6"_qs);
    row("7F after a lead byte", "a\xD6\x7F", 2, 1, u"7F"_qs);
    row("FF, a private-use character", "a\xFFz", 1, 1, u"FF"_qs);
    row("lone CR", "a\rz", 1, 1, u"CR"_qs);
    row("control byte ESC", "a\x1Bz", 1, 1, u"1B"_qs);
    row("user-defined pair AA A1", "a\xAA\xA1z", 1, 2, u"AAA1"_qs);
    row("80, the euro sign, is a font's", "a\x80z", 1, 1, u"€"_qs);
    row("lone LF is a line break", "a\nz", 1, 1, u"\n"_qs);
  }
  void each_odd_byte_is_one_visible_character() {
    QFETCH(QByteArray, value);
    QFETCH(int, at);
    QFETCH(int, length);
    QFETCH(QString, shown);
    const QByteArray character = value.mid(at, length);
    const auto byte = static_cast<unsigned char>(character[0]);
    const unsigned index = length == 2 ? field::code_page_map::pair_index(
                                             byte, static_cast<unsigned char>(character[1]))
                                       : 0;
    const char16_t unit = length == 2 ? field::drawn_pair(index) : field::drawn_single(byte);
    const bool mark = shown != u"\n"_qs && shown.size() > 1;

    // Drawn: the character alone in a field without the focus (no caret).
    TextField alone;
    alone.resize(200, 80);
    alone.write(character.toStdString());
    const QImage image = alone.viewport()->grab().toImage();
    if (shown == u"\n"_qs) {
      QCOMPARE(alone.document().lines().line_count(), 2);
      QCOMPARE(ink_columns(image, image.rect()).second, -1);  // nothing drawn
    } else if (!mark) {
      QCOMPARE(QString(QChar(unit)), shown);
    } else {
      QCOMPARE(unit, u'\0');
      QCOMPARE(field::mark_label(character.toStdString()), shown);
      // The width the wrap index steps by is the mark's, and the mark is
      // drawn across that width and no further.
      const field::mark_painter marks(field::field_font(alone.font()));
      const field::advance width = length == 2 ? alone.document().advances().pair(index)
                                               : alone.document().advances().single(byte);
      QCOMPARE(width, marks.width(shown.size()));
      const QRect cell = alone.character_rect(0);
      QCOMPARE(cell.width(), width / field::pixel);
      const auto [first, last] = ink_columns(image, cell);
      QVERIFY2(first >= cell.left() && first <= cell.left() + 2,
               qPrintable(u"ink from %1, cell from %2"_qs.arg(first).arg(cell.left())));
      QVERIFY2(last <= cell.right() && last >= cell.right() - 2,
               qPrintable(u"ink to %1, cell to %2"_qs.arg(last).arg(cell.right())));
    }

    // One caret step, and one Backspace removes exactly its bytes.
    field_->write(value.toStdString());
    field_->set_selection({at, at});
    QTest::keyClick(field_.get(), Qt::Key_Right);
    QCOMPARE(field_->selection().caret, at + length);
    QTest::keyClick(field_.get(), Qt::Key_Backspace);
    QCOMPARE(hex(field_->value()), QByteArray(value).remove(at, length).toHex(' '));

    // Copied into another field, and dragged into one, byte for byte.
    field_->write(value.toStdString());
    field_->set_selection({at, at + length});
    field_->copy();
    TextField pasted;
    pasted.paste();
    QCOMPARE(hex(pasted.value()), character.toHex(' '));
    TextField dropped;
    drop_into(dropped, *field::mime_data_for(value.toStdString()));
    QCOMPARE(hex(dropped.value()), value.toHex(' '));
  }

  // Copy and cut offer the exact bytes and UTF-8 text for other programs.
  void the_clipboard_holds_the_bytes_and_the_text_data() {
    QTest::addColumn<bool>("cut");
    QTest::newRow("copy") << false;
    QTest::newRow("cut") << true;
  }
  void the_clipboard_holds_the_bytes_and_the_text() {
    QFETCH(bool, cut);
    // a, D6 alone, CR LF, 81 alone, 0, a lone LF, b, a lone CR, c, FF, 中
    const QByteArray value("a\xD6\r\n\x81\x30\nb\rc\xFF\xD6\xD0");
    field_->write(value.toStdString());
    field_->select_all();
    if (cut)
      field_->cut();
    else
      field_->copy();
    QCOMPARE(field_->value().empty(), cut);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->data(field::field_bytes_type).toHex(' '), value.toHex(' '));
    const QString text = u"a\uFFFD\n\uFFFD0\nb\rc\uF8F5中"_qs;
    QCOMPARE(data->data(u"text/plain"_qs).toHex(' '), text.toUtf8().toHex(' '));
  }

  void an_html_only_clipboard_pastes_its_plain_text() {
    auto* html = new QMimeData;
    html->setHtml(u"<p>a&nbsp;<b>b</b></p><p>中<br>文</p>"_qs);
    QApplication::clipboard()->setMimeData(html);
    QVERIFY(!QApplication::clipboard()->mimeData()->hasText());
    field_->paste();
    QCOMPARE(hex(field_->value()), QByteArray("a b\r\n\xD6\xD0\r\n\xCE\xC4").toHex(' '));
  }

  // Whichever way text comes in, what became "?" is said once at the caret;
  // an emoji with its variation selector is one character.
  void what_became_question_marks_is_said_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    const QString four = u"a\U0001F600한\U00020000\u2764\uFE0Fb"_qs;  // 😀 한 𠀀 ❤️
    QTest::newRow("paste") << u"paste"_qs << four << QByteArray("a????b") << 4;
    QTest::newRow("drop") << u"drop"_qs << four << QByteArray("a????b") << 4;
    QTest::newRow("input method") << u"commit"_qs << u"中\U0001F600"_qs << QByteArray("\xD6\xD0?")
                                  << 1;
    QTest::newRow("a paste the code page holds says nothing")
        << u"paste"_qs << u"中文"_qs << QByteArray("\xD6\xD0\xCE\xC4") << 0;
  }
  void what_became_question_marks_is_said() {
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    if (way == u"paste"_qs) {
      QApplication::clipboard()->setText(text);
      field_->paste();
    } else if (way == u"drop"_qs) {
      QMimeData data;
      data.setText(text);
      drop_into(*field_, data);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(field_.get(), &commit);
    }
    QCOMPARE(hex(field_->value()), bytes.toHex(' '));
    QCOMPARE(QToolTip::isVisible(), count > 0);
    if (count > 0) QCOMPARE(QToolTip::text(), unmappable_said(count));
  }
};

QTEST_MAIN(OddBytesTest)
#include "test_odd_bytes.moc"
