// A program that meets a fatal error with the window's fatal handler in place,
// on its user-interface thread or, given "worker", on a thread of its own
// while the loop runs. It answers the notice itself and prints what the
// notice showed; the test that starts it checks that and the exit status.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>  // strcmp
#include <thread>

#include "dialogs/fatal_notice.hpp"
#include "support/fatal_policy.hpp"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  mosuo::install_fatal_policy(mosuo::tell_in_fatal_notice);
  const bool on_a_worker = argc > 1 && std::strcmp(argv[1], "worker") == 0;
  // Looks for the notice until it shows, then answers it.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    std::printf("icon %d buttons %d\n%s\n", static_cast<int>(box->icon()),
                static_cast<int>(box->buttons().size()), qPrintable(box->text()));
    std::fflush(stdout);
    box->button(QMessageBox::Ok)->click();
  });
  answer.start(10);
  std::thread worker;
  QTimer::singleShot(0, [&] {
    if (on_a_worker) {
      worker = std::thread([] { mosuo::fatal(mosuo::fatal_reason::out_of_memory); });
    } else {
      mosuo::fatal(mosuo::fatal_reason::out_of_memory);
    }
  });
  application.exec();
  return 0;  // never reached: fatal() ends the process
}
