// The field under the mouse: clicks, drags and double clicks select the bytes
// under them, a drag past the field scrolls it, the wheel scrolls, a middle
// click pastes the X11 primary selection, a drop inserts; and painting at a
// device pixel ratio of 2 draws glyphs with every device pixel.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "field_test_support.hpp"
#include "widget/clipboard.hpp"
#include "widget/text_field.hpp"

using mosuo::TextField;
using namespace mosuo::field_test;
using mosuo::field::selection;

namespace {

// Just inside the left edge of the character at `at`: the place a click there
// puts the caret at.
QPoint point_at(const TextField& field, std::int64_t at) {
  const QRect box = field.character_rect(at);
  return {box.left() + 1, box.center().y()};
}

}  // namespace

class FieldPointerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TextField> field_;

 private slots:
  void init() {
    field_ = shown_field();
    QVERIFY(QTest::qWaitForWindowActive(field_.get()));
  }
  void cleanup() { field_.reset(); }

  // Gestures at byte places: "click 3", "shift-click 3", "drag 1 7" (press,
  // move, release), "double 8".
  void the_mouse_selects_the_bytes_under_it_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("gestures");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    const QByteArray words(
        "hello \xD6\xD0\xCE\xC4\xD7\xD6 world\r\n"  // hello 中文字 world
        "next line");
    QTest::newRow("a click places the caret") << words << u"click 2"_qs << 2 << 2;
    QTest::newRow("a click on a Chinese character") << words << u"click 8"_qs << 8 << 8;
    QTest::newRow("a drag selects from the press to the release")
        << words << u"drag 1 8"_qs << 1 << 8;
    QTest::newRow("a drag upwards across a line break") << words << u"drag 23 3"_qs << 23 << 3;
    QTest::newRow("Shift+click extends the selection")
        << words << u"click 1 shift-click 10"_qs << 1 << 10;
    QTest::newRow("a double click selects an ASCII word") << words << u"double 2"_qs << 0 << 5;
    QTest::newRow("a double click selects a Chinese word") << words << u"double 8"_qs << 6 << 12;
    QTest::newRow("a click in the selection and no drag places the caret")
        << words << u"drag 0 5 click 2"_qs << 2 << 2;
  }
  void the_mouse_selects_the_bytes_under_it() {
    QFETCH(QByteArray, text);
    QFETCH(QString, gestures);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    field_->write(text.toStdString());
    QWidget* view = field_->viewport();
    const QStringList words = gestures.split(u' ');
    for (qsizetype k = 0; k < words.size();) {
      const QString gesture = words[k++];
      const QPoint at = point_at(*field_, words[k++].toInt());
      if (gesture == u"click"_qs) {
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
      } else if (gesture == u"shift-click"_qs) {
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at);
      } else if (gesture == u"double"_qs) {
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
      } else if (gesture == u"drag"_qs) {
        const QPoint to = point_at(*field_, words[k++].toInt());
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::mouseMove(view, (at + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
      }
      QTest::qWait(QApplication::doubleClickInterval() + 20);  // no click joins the next
    }
    QCOMPARE(field_->selection(), (selection{anchor, caret}));
  }

  void dragging_below_the_field_scrolls_and_selects_on() {
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
    field_->write(std::move(lines));
    QWidget* view = field_->viewport();
    const QPoint start = point_at(*field_, 2);
    const std::int64_t last_shown = field_->place_at({4, view->height() - 2});
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    const QPoint below(start.x(), view->height() + 10);
    QTest::mouseMove(view, below);
    QTRY_VERIFY(field_->verticalScrollBar()->value() >= 3);
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    QCOMPARE(field_->selection().anchor, 2);
    QVERIFY(field_->selection().caret > last_shown);
    QVERIFY(field_->caret_line() >= field_->top_line());
  }

  void the_wheel_scrolls_by_lines() {
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line\r\n";
    field_->write(std::move(lines));
    const QPointF inside = field_->viewport()->rect().center();
    QWheelEvent down(inside, field_->viewport()->mapToGlobal(inside), {}, QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field_->viewport(), &down);
    QCOMPARE(field_->verticalScrollBar()->value(), QApplication::wheelScrollLines());
    QCOMPARE(field_->selection().caret, 0);  // the caret stays where it was
  }

  // Desktop fields keep offering the last selected text to a middle click
  // after the selection is gone or its text changed.
  void a_middle_click_pastes_the_last_selection_data() {
    QTest::addColumn<QString>("after");
    QTest::newRow("the selection stands") << QString();
    QTest::newRow("the selection is cleared") << u"click"_qs;
    QTest::newRow("the selected text is typed over") << u"type"_qs;
    QTest::newRow("the field is written") << u"write"_qs;
  }
  void a_middle_click_pastes_the_last_selection() {
    if (!QApplication::clipboard()->supportsSelection())
      QSKIP("this platform has no primary selection; on_x11.sh runs this test on X11");
    QFETCH(QString, after);
    field_->write("take \xD6\xD0 this");  // take 中 this
    field_->set_selection({5, 7});
    if (after == u"click"_qs) QTest::mouseClick(field_->viewport(), Qt::LeftButton, {}, {2, 2});
    if (after == u"type"_qs) QTest::keyClicks(field_.get(), u"x"_qs);
    if (after == u"write"_qs) field_->write("other");
    TextField other;
    other.resize(200, 100);
    other.show();
    QTest::mouseClick(other.viewport(), Qt::MiddleButton, {}, {4, 4});
    QCOMPARE(hex(other.value()), QByteArray("\xD6\xD0").toHex(' '));
  }

  // A drop from elsewhere (another field, another program) inserts a copy at
  // the place dropped on.
  void a_drop_inserts_at_the_place_dropped_on() {
    field_->write("ab cd");
    std::unique_ptr<QMimeData> dragged = mosuo::field::mime_data_for("\xD6\xD0");
    const QPoint at = point_at(*field_, 3);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field_->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(hex(field_->value()), QByteArray("ab \xD6\xD0"
                                              "cd")
                                       .toHex(' '));
    QTest::keyClick(field_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field_->value(), std::string("ab cd"));
  }

  // Dragged text moves, within a field and into another, as in Qt's own
  // fields, and is copied with Ctrl held; a move within a field is one undo
  // step. The drag runs its own event loop, fed here by timers.
  void dragged_text_moves_or_with_ctrl_is_copied_data() {
    QTest::addColumn<bool>("into_other");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QByteArray>("source");  // the dragging field's bytes afterwards
    QTest::addColumn<QByteArray>("target");  // the other field's
    QTest::newRow("within a field") << false << false << QByteArray(" cabd") << QByteArray("xy");
    QTest::newRow("within a field with Ctrl")
        << false << true << QByteArray("ab cabd") << QByteArray("xy");
    QTest::newRow("into another field") << true << false << QByteArray(" cd") << QByteArray("xaby");
    QTest::newRow("into another field with Ctrl")
        << true << true << QByteArray("ab cd") << QByteArray("xaby");
  }
  void dragged_text_moves_or_with_ctrl_is_copied() {
    if (QGuiApplication::platformName() == u"offscreen"_qs)
      QSKIP("a drag needs a window system; on_x11.sh runs this test on X11");
    QFETCH(bool, into_other);
    QFETCH(bool, control);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    field_->move(0, 0);
    TextField other;
    other.resize(200, 100);
    other.move(400, 0);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.write("xy");
    field_->write("ab cd");
    field_->set_selection({0, 2});
    QWidget* from_view = field_->viewport();
    QWidget* to_view = into_other ? other.viewport() : from_view;
    const QPoint from = point_at(*field_, 1);
    const QPoint to = into_other ? point_at(other, 1) : point_at(*field_, 4);
    const Qt::KeyboardModifiers keys = control ? Qt::ControlModifier : Qt::NoModifier;
    const auto move_to = [=](QPoint at) {
      QMouseEvent moved(QEvent::MouseMove, at, to_view->mapToGlobal(at), Qt::NoButton,
                        Qt::LeftButton, keys);
      QApplication::sendEvent(to_view, &moved);
    };
    QTimer::singleShot(100, to_view, [=] { move_to(to - QPoint(2, 0)); });
    QTimer::singleShot(400, to_view, [=] { move_to(to); });
    QTimer::singleShot(1000, to_view,
                       [=] { QTest::mouseRelease(to_view, Qt::LeftButton, keys, to); });
    QTest::mousePress(from_view, Qt::LeftButton, {}, from);
    // Starts the drag, which ends with the release.
    QTest::mouseMove(from_view, from + QPoint(QApplication::startDragDistance() + 2, 0));
    QCOMPARE(hex(field_->value()), source.toHex(' '));
    QCOMPARE(hex(other.value()), target.toHex(' '));
    if (!into_other) {
      QTest::keyClick(field_.get(), Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(field_->value(), std::string("ab cd"));
    }
  }

  // Drawn at a device pixel ratio of 2 the text uses every device pixel:
  // an image merely scaled up from logical pixels would have every aligned
  // square of 2x2 pixels in one colour.
  void text_is_drawn_with_every_device_pixel_at_ratio_2() {
    field_->write("\xD6\xD0\xCE\xC4 sharp text Ww 123");
    QImage image(field_->viewport()->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    field_->viewport()->render(&image);
    int inked = 0;
    int detailed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
      for (int x = 0; x + 1 < image.width(); x += 2) {
        const QRgb a = image.pixel(x, y);
        const bool uniform = a == image.pixel(x + 1, y) && a == image.pixel(x, y + 1) &&
                             a == image.pixel(x + 1, y + 1);
        const bool ink = qGray(a) < 128 || qGray(image.pixel(x + 1, y + 1)) < 128;
        inked += ink ? 1 : 0;
        detailed += ink && !uniform ? 1 : 0;
      }
    }
    QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
    QVERIFY2(detailed * 2 > inked, qPrintable(u"%1 of %2"_qs.arg(detailed).arg(inked)));
  }
};

QTEST_MAIN(FieldPointerTest)
#include "test_field_pointer.moc"
