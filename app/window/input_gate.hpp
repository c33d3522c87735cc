// While work is under way the window refuses the input that would start
// something (a key, a button press, a wheel turn, a drop) and shows that it
// does: the busy cursor, and a beep for each refused press. Esc alone is
// taken: it stops the work. Input queued for
// later would act on a window the user has not seen yet (a replaced text, a
// caret moved to its start); refused input never reaches a half-done state.
// What ends a gesture begun before the work (a button's release) passes, as
// do moves, painting, the desktop's questions and the close box.
// The gate closes once the event that started the work has been handled.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace mosuo {

class InputGate : public QObject {
  Q_OBJECT

 public:
  InputGate(QWidget& window, std::function<void()> on_escape);
  ~InputGate() override;

  void close();
  void open();
  bool closed() const { return closed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool belongs_to_window(QObject* receiver) const;

  QWidget& window_;
  std::function<void()> on_escape_;
  bool closed_ = false;
};

}  // namespace mosuo
