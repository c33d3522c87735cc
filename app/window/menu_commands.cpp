// The menu bar's commands: loading a file into a field, "退出" with its
// question, and the fixed notices.
#include <QApplication>
#include <QFile>  // encodeName: a path as the file system spells it
#include <QFileInfo>
#include <QToolTip>
#include <algorithm>  // max, ranges::all_of

#include "dialogs/dialog_texts.hpp"  // encoding_caption
#include "dialogs/file_chooser.hpp"
#include "files/file_loading.hpp"
#include "widget/field_texts.hpp"
#include "widget/text_field.hpp"
#include "window/load_failure_reason.hpp"
#include "window/main_window.hpp"
#include "window/window_texts.hpp"

namespace mosuo {

void MainWindow::run(const menu_row& item) {
  work_.when_idle([this, &item] {
    switch (item.command) {
      case menu_command::none:
        break;
      case menu_command::load_source:
        load(panel_field::source);
        break;
      case menu_command::load_content:
        load(panel_field::content);
        break;
      case menu_command::exit:
        exit_program();
        break;
      case menu_command::show_notice:
        notice(item.notice);
        break;
    }
  });
}

// The remembered path and encoding are the last confirmed choice of either
// load item; a failed load still remembers them, so the dialog opens where
// the user was.
void MainWindow::load(panel_field which) {
  modal([this, which] {
    const std::optional<chosen_file> chosen =
        files_.choose(this, remembered_path_, remembered_encoding_);
    if (!chosen) return;
    remembered_path_ = chosen->path;
    remembered_encoding_ = chosen->read_as;
    load_path(which, chosen->path);
  });
}

// A failed load names the file and the reason, and keeps the field as it was.
// The file's size says whether reading it may take longer than a frame (a
// FIFO or a device says 0, and is refused without a wait).
void MainWindow::load_path(panel_field which, const QString& path) {
  const auto bytes = static_cast<std::size_t>(std::max<qint64>(0, QFileInfo(path).size()));
  work_.start(
      bytes,
      [file = QFile::encodeName(path).toStdString(),
       read_as = remembered_encoding_](work_watch* watch) {
        loaded_file loaded;
        {
          const work_watch::part loading(watch, 0.8, 1);  // the rest counts its characters
          loaded = load_file(file, read_as, watch);
        }
        field::indexed_text value = TextField::indexed(std::move(loaded.value), watch);
        return std::pair(std::move(loaded), std::move(value));
      },
      [this, which, path](std::pair<loaded_file, field::indexed_text> loaded) {
        show_loaded(which, path, loaded.first, std::move(loaded.second));
      });
}

void MainWindow::show_loaded(panel_field which, const QString& path, const loaded_file& loaded,
                             field::indexed_text value) {
  if (!loaded.ok()) {
    notice(std::string(texts::load_failed)
               .append(path.toStdString())
               .append("\r\n")
               .append(load_failure_reason(loaded.failure, loaded.error)));
    return;
  }
  write(which, std::move(value));
  if (loaded.replaced > 0) {
    say_at_caret(which, QString::fromUtf8(texts::unmappable_replaced).arg(loaded.replaced));
  } else if (loaded.looks_like != encoding::gbk) {
    say_at_caret(which, QString::fromUtf8(texts::looks_like_hint)
                            .arg(QString::fromUtf8(texts::encoding_caption(loaded.looks_like))));
  }
}

// Without stopping anything, as a field tells what a paste replaced. A tool
// tip hides when a window is activated, so what is said while this window is
// not active (the dialog has just closed, a file was dropped from elsewhere)
// waits until it is.
void MainWindow::say_at_caret(panel_field which, const QString& text) {
  if (!isActiveWindow()) {
    unsaid_ = {which, text};
    return;
  }
  TextField* target = field(which);
  QToolTip::showText(target->viewport()->mapToGlobal(target->caret_rect().bottomLeft()), text,
                     target);
}

// All three fields empty closes at once; anything else asks first. A close
// request: the window closes once the loop takes it up, after this handler
// has returned.
void MainWindow::exit_program() {
  const auto close_soon = [this] {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  };
  if (std::ranges::all_of(fields_, &TextField::empty)) return close_soon();
  notice(texts::exit_question, texts::default_caption, notice_buttons::ok_cancel, notice_icon::none,
         [close_soon](notice_answer answer) {
           if (answer == notice_answer::ok) close_soon();
         });
}

}  // namespace mosuo
