#include "dialogs/fatal_notice.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(texts::fatal_caption),
                  QString::fromUtf8(message), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setText(QString::fromUtf8(texts::ok_button));
  box.exec();
}

void tell_in_fatal_notice(fatal_reason reason, int code) {
  switch (reason) {
    case fatal_reason::out_of_memory:
      return show_fatal_notice(texts::out_of_memory);
    case fatal_reason::element_index:
      return show_fatal_notice(std::string(texts::element_index) + std::to_string(code));
  }
  tell_on_standard_error(reason, code);
}

}  // namespace mosuo
