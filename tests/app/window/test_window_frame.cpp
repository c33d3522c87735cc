// The frame the window draws for itself where the platform leaves it to the
// client (Wayland): a title bar with the close box and nothing else above the
// window's unchanged contents, a fixed size that includes the frame, and a
// bar whose double click maximises nothing.
#include <QAbstractButton>
#include <QMenuBar>

#include "window/title_bar.hpp"
#include "window/window_frame.hpp"
#include "window_fixture.hpp"

using namespace mosuo;
using namespace mosuo::testing;

namespace {

// A main window with its own frame, shown and active.
struct framed_window {
  scripted_notices notices;
  scripted_files files;
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(notices, files);
  QSize inside = window->minimumSize();  // the size the window fixes for itself

  framed_window() {
    draw_own_frame(*window);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
  }

  TitleBar& bar() const { return *window->findChild<TitleBar*>(); }
};

}  // namespace

class WindowFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void the_contents_keep_their_size_and_place_below_the_bar() {
    const framed_window framed;
    const QSize outside = framed.inside + QSize(2, TitleBar::bar_height + 1);
    QCOMPARE(framed.window->minimumSize(), outside);
    QCOMPARE(framed.window->maximumSize(), outside);
    QCOMPARE(framed.window->size(), outside);
    QCOMPARE(framed.window->centralWidget()->size(), QSize(client_width, client_height));
    QCOMPARE(framed.window->menuBar()->geometry().topLeft(), QPoint(1, TitleBar::bar_height));
    QCOMPARE(framed.bar().geometry(), QRect(0, 0, outside.width(), TitleBar::bar_height));
  }

  void the_platform_draws_no_frame() {
    const framed_window framed;
    QVERIFY(framed.window->windowFlags().testFlag(Qt::FramelessWindowHint));
  }

  void the_bar_holds_the_close_box_alone_at_its_right() {
    const framed_window framed;
    const QList<QAbstractButton*> buttons = framed.bar().findChildren<QAbstractButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front(), &framed.bar().close_box());
    QCOMPARE(framed.bar().close_box().accessibleName(), qs(texts::close_box));
    const QRect box = framed.bar().close_box().geometry();
    QVERIFY(box.right() < framed.bar().width() && box.right() > framed.bar().width() - 16);
    QCOMPARE(framed.bar().accessibleName(), qs(window_title));
  }

  void the_close_box_closes_the_window() {
    const framed_window framed;
    QTest::mouseClick(&framed.bar().close_box(), Qt::LeftButton);
    QVERIFY(!framed.window->isVisible());
  }

  void a_double_click_on_the_bar_maximises_nothing() {
    const framed_window framed;
    const QSize before = framed.window->size();
    QTest::mouseDClick(&framed.bar(), Qt::LeftButton, {}, QPoint(framed.bar().width() / 2, 10));
    QTest::qWait(50);
    QCOMPARE(framed.window->windowState(), Qt::WindowNoState);
    QCOMPARE(framed.window->size(), before);
    QVERIFY(framed.window->isVisible());
  }
};

QTEST_MAIN(WindowFrameTest)
#include "test_window_frame.moc"
