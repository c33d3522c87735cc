// The process entry: prepare the process, open the main window, run the loop.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>   // stderr
#include <cstdlib>  // quick_exit
#include <memory>

#include "dialogs/fatal_notice.hpp"
#include "dialogs/file_chooser.hpp"
#include "dialogs/notice_box.hpp"
#include "dialogs/qt_translations.hpp"
#include "files/whole_input.hpp"
#include "support/fatal_policy.hpp"
#include "support/forced_choices.hpp"
#include "widget/code_page.hpp"
#include "widget/field_accessible.hpp"
#include "window/main_window.hpp"
#include "window/platform_report.hpp"
#include "window/window_texts.hpp"

namespace {

// The main window, or nothing when it cannot be made; the fields cannot show
// a text without the code page.
std::unique_ptr<mosuo::MainWindow> make_window(mosuo::notice_box& notices,
                                               mosuo::file_chooser& files) {
  if (!mosuo::field::code_page_available()) return nullptr;
  try {
    return std::make_unique<mosuo::MainWindow>(notices, files);
  } catch (...) {
    return nullptr;
  }
}

// A Wayland session's own platform first, whatever Qt's build prefers: X11
// through XWayland is drawn at 100 % and stretched on a desktop scaled to
// 125 % or 150 %, which blurs the Chinese text. Without Qt's Wayland plugin
// (qt6-wayland) or a compositor that answers, Qt goes on to X11. A user's
// QT_QPA_PLATFORM wins.
void prefer_wayland_in_a_wayland_session() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const int refused = mosuo::make_forced_choices()) return refused;
  prefer_wayland_in_a_wayland_session();
  QApplication application(argc, argv);
  mosuo::install_qt_translations();  // without them Qt's own texts stay English
  QGuiApplication::setDesktopFileName(QStringLiteral("org.mosuo.Mosuo"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.mosuo.Mosuo.svg")));
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  mosuo::install_fatal_policy(mosuo::tell_in_fatal_notice);
  mosuo::install_mapped_input_guard();  // a file cut short under its mapping is an error
  QAccessible::installFactory(mosuo::field_accessible_factory);  // screen readers read the fields
  mosuo::keep_no_settings();  // the open-file dialog's history goes nowhere

  mosuo::message_box_notice notices;
  mosuo::dialog_file_chooser files;
  const std::unique_ptr<mosuo::MainWindow> window = make_window(notices, files);
  if (window == nullptr) {
    mosuo::show_fatal_notice(mosuo::texts::start_window_failed);
    return -1;
  }
  window->show_at_start();
  // for the checks that start the program on a desktop: which platform it took
  if (qEnvironmentVariableIsSet("MOSUO_REPORT_PLATFORM")) mosuo::report_platform(*window, stderr);
  const int status = QApplication::exec();  // 0 once the window is closed
  // Closed while a command computed: it owns what it reads and nothing is
  // saved, so the process ends without waiting for it, and without the
  // destructors of what it may still use.
  if (window->work().under_way()) std::quick_exit(status);
  return status;
}
