// Where a button's caption breaks: one line when it fits, else the fewest
// lines, at natural places where they serve, as even as they can be. The
// widths are made up so that the rows read without a font: an ideograph or a
// full-width form 12 pixels, the arrow 10, anything else 6.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "controls/caption_layout.hpp"

namespace {

qreal made_up_advance(const QString& line) {
  qreal width = 0;
  for (const QChar c : line) width += c.unicode() >= 0x2E80 ? 12 : c == u'→' ? 10 : 6;
  return width;
}

}  // namespace

class CaptionLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void captions_break_at_natural_places_into_balanced_lines_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"空格"_qs << 76.0 << QStringList{u"空格"_qs};
    QTest::newRow("fits exactly") << u"文本→八进制"_qs << 70.0 << QStringList{u"文本→八进制"_qs};
    // "文本→十" over "六进制" would be narrower (46 against 48)
    QTest::newRow("after the arrow rather than more even")
        << u"文本→十六进制"_qs << 76.0 << QStringList{u"文本→"_qs, u"十六进制"_qs};
    QTest::newRow("after the arrow, longer line first")
        << u"字节集→文本"_qs << 60.0 << QStringList{u"字节集→"_qs, u"文本"_qs};
    QTest::newRow("no natural place: even halves")
        << u"十六进制"_qs << 40.0 << QStringList{u"十六"_qs, u"进制"_qs};
    QTest::newRow("three lines when two do not fit")
        << u"一二三四五六七八九"_qs << 36.0
        << QStringList{u"一二三"_qs, u"四五六"_qs, u"七八九"_qs};
    QTest::newRow("fewer lines before natural places")
        << u"文本，转换为十六进制"_qs << 80.0 << QStringList{u"文本，转换"_qs, u"为十六进制"_qs};
    QTest::newRow("after full-width punctuation")
        << u"删除：重复行"_qs << 40.0 << QStringList{u"删除："_qs, u"重复行"_qs};
    QTest::newRow("before an opening bracket")
        << u"文本(十六进制)"_qs << 60.0 << QStringList{u"文本"_qs, u"(十六进制)"_qs};
    QTest::newRow("at a space, the more even one")
        << u"Delete repeated lines"_qs << 90.0 << QStringList{u"Delete"_qs, u"repeated lines"_qs};
    QTest::newRow("a space at a break is on neither line")
        << u"一二 三四"_qs << 30.0 << QStringList{u"一二"_qs, u"三四"_qs};
    QTest::newRow("inside a word only when nothing else fits")
        << u"Abcdefghij"_qs << 30.0 << QStringList{u"Abcde"_qs, u"fghij"_qs};
    QTest::newRow("nothing fits: a character a line")
        << u"十六"_qs << 10.0 << QStringList{u"十"_qs, u"六"_qs};
    QTest::newRow("empty") << QString() << 10.0 << QStringList{QString()};
  }
  void captions_break_at_natural_places_into_balanced_lines() {
    QFETCH(QString, caption);
    QFETCH(qreal, width);
    QFETCH(QStringList, lines);
    QCOMPARE(mosuo::break_caption(caption, width, made_up_advance), lines);
  }

  // The band of a line is where its ink is: every dark pixel of a caption
  // drawn at its origin lies inside its band.
  void a_line_draws_inside_its_band_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"操作", "文本→", "十六进制", "Tab", "字节集→文本"})
      QTest::newRow(text) << QString::fromUtf8(text);
  }
  void a_line_draws_inside_its_band() {
    QFETCH(QString, text);
    const QFont font = QApplication::font();
    const mosuo::placed_caption_line line = mosuo::place_caption_line(font, text, QPoint(8, 8));
    QImage image(line.band.width() + 16, line.band.height() + 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(line.origin, line.text);
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) >= 128) continue;
        ++inked;
        QVERIFY2(line.band.contains(x, y), qPrintable(u"ink at %1,%2"_qs.arg(x).arg(y)));
      }
    }
    QVERIFY(inked > 0);
  }
};

QTEST_MAIN(CaptionLayoutTest)
#include "test_caption_layout.moc"
