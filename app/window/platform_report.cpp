/*
 * Writes a line describing the window (platform, device pixel ratio, size and frame owner) to a
 * stream, skipping a line equal to the last. report_platform parents the reporter to the window,
 * so it is deleted with it, installs it as an Expose filter on the native window, then reports
 * once at once.
 */
#include "window/platform_report.hpp"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace mosuo {
namespace {

class PlatformReport : public QObject {
 public:
  PlatformReport(QWidget& window, std::FILE* to) : QObject(&window), window_(window), to_(to) {}

  void tell() {
    const QString line =
        QStringLiteral("mosuo: platform %1, scale %2, size %3x%4, frame %5")
            .arg(QGuiApplication::platformName())
            .arg(window_.devicePixelRatio())
            .arg(window_.width())
            .arg(window_.height())
            .arg(window_.windowFlags().testFlag(Qt::FramelessWindowHint) ? "own" : "platform");
    // Repeated exposures with nothing changed stay silent.
    if (line == last_) return;
    last_ = line;
    std::fprintf(to_, "%s\n", line.toUtf8().constData());
    std::fflush(to_);
  }

 protected:
  // a Wayland compositor tells the scale of the output only once the
  // window's surface has entered it
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) tell();
    // False lets the expose reach the window as usual.
    return false;
  }

 private:
  QWidget& window_;
  std::FILE* to_;
  QString last_;
};

}  // namespace

void report_platform(QWidget& window, std::FILE* to) {
  auto* report = new PlatformReport(window, to);
  // winId creates the native window, so windowHandle is not null below.
  window.winId();  // the window's QWindow
  window.windowHandle()->installEventFilter(report);
  report->tell();
}

}  // namespace mosuo
