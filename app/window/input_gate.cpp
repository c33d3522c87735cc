#include "window/input_gate.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace mosuo {
namespace {

bool starts_something(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return false;
  }
}

// A held key repeats its press: one beep is enough.
bool is_new_press(const QEvent& event) {
  if (event.type() == QEvent::MouseButtonPress) return true;
  return event.type() == QEvent::KeyPress && !static_cast<const QKeyEvent&>(event).isAutoRepeat();
}

bool is_escape(const QEvent& event) {
  return event.type() == QEvent::KeyPress &&
         static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

}  // namespace

InputGate::InputGate(QWidget& window, std::function<void()> on_escape)
    : window_(window), on_escape_(std::move(on_escape)) {}

InputGate::~InputGate() {
  if (closed_) open();
}

// The input being handled when the work starts (the press that moved the
// focus out of text ①) is still delivered whole: the gate closes once the
// loop takes up the next event. A handler it reaches waits its turn.
void InputGate::close() {
  if (closed_) return;
  closed_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (closed_) qApp->installEventFilter(this);
      },
      Qt::QueuedConnection);
}

void InputGate::open() {
  if (!closed_) return;
  closed_ = false;
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
}

// The window's own events: a press reaches its platform window first, a key
// sent to a widget (a test's, a forwarded one) the widget. A notice shown
// meanwhile, the fatal notice say, is another window and takes its input.
bool InputGate::belongs_to_window(QObject* receiver) const {
  if (receiver == window_.windowHandle()) return true;
  return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == &window_;
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
  if (!starts_something(event->type()) || !belongs_to_window(watched)) return false;
  if (is_escape(*event)) {
    on_escape_();
    return true;
  }
  if (is_new_press(*event)) QApplication::beep();
  event->ignore();  // a drag over the window sees it refused
  return true;
}

}  // namespace mosuo
