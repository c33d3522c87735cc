/*
 * Shows each notice in a QMessageBox built for the call, with no parent, and maps the button
 * pressed to a notice_answer.
 */
#include "dialogs/notice_box.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "dialogs/dialog_texts.hpp"

namespace mosuo {

notice_answer message_box_notice::ask(const QString& text, const QString& caption,
                                      notice_buttons buttons, notice_icon icon) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // notices break lines with CR LF
  // Only notice_icon::error shows an icon; any other value shows none.
  QMessageBox box(icon == notice_icon::error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  caption, shown, QMessageBox::Ok, nullptr);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.button(QMessageBox::Ok)->setText(QString::fromUtf8(texts::ok_button));
  if (buttons == notice_buttons::ok_cancel) {
    box.addButton(QMessageBox::Cancel)->setText(QString::fromUtf8(texts::cancel_button));
    // With Cancel present, Escape and the close button give Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
  }
  box.setDefaultButton(QMessageBox::Ok);
  // Every result other than Cancel counts as OK.
  return box.exec() == QMessageBox::Cancel ? notice_answer::cancel : notice_answer::ok;
}

}  // namespace mosuo
