#include "dialogs/fatal_notice.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <cstdio>  // fprintf
#include <string>

#include "dialogs/dialog_texts.hpp"
#include "support/fatal_policy.hpp"

namespace mosuo {
void show_fatal_notice(std::string_view message) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "mosuo: %.*s\n", static_cast<int>(message.size()), message.data());
    return;
  }
  // the ordinary pointer over the box, even while the window was busy: the
  // process ends after it
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(texts::fatal_caption),
                  QString::fromUtf8(message), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setText(QString::fromUtf8(texts::ok_button));
  box.exec();
}

void tell_in_fatal_notice(fatal_reason reason, int code) {
  // Only the user-interface thread may show a box: a worker's error is met
  // again there, which tells it and ends the process while the worker waits.
  // Were the worker to end it after the box, the user-interface thread would
  // go on meanwhile, and might end the process first with another status.
  QCoreApplication* application = QCoreApplication::instance();
  if (application != nullptr && QThread::currentThread() != application->thread()) {
    QMetaObject::invokeMethod(
        application, [reason, code] { fatal(reason, code); }, Qt::BlockingQueuedConnection);
    return;  // only when the loop is gone before it takes the error up
  }
  switch (reason) {
    case fatal_reason::out_of_memory:
      return show_fatal_notice(texts::out_of_memory);
    case fatal_reason::element_index:
      return show_fatal_notice(std::string(texts::element_index) + std::to_string(code));
    case fatal_reason::conversion_refused:
      return show_fatal_notice(std::string(texts::conversion_refused) + std::to_string(code));
  }
  tell_on_standard_error(reason, code);
}

}  // namespace mosuo
