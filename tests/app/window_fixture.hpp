// What the window tests share: a notice box that records and answers in place
// of the real one, and lookups of the window's controls by name.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>  // std::ranges::find
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "widget/field_accessible.hpp"
#include "widget/text_field.hpp"
#include "window/main_window.hpp"

namespace mosuo::testing {

struct shown_notice {
  QString text;
  QString caption;
  notice_buttons buttons;
  notice_icon icon;
};

class scripted_notices final : public notice_box {
 public:
  std::vector<shown_notice> shown;
  std::deque<notice_answer> answers;  // OK once they run out
  std::function<void()> while_open;   // runs while the box would be up

  notice_answer ask(const QString& text, const QString& caption, notice_buttons buttons,
                    notice_icon icon) override {
    shown.push_back({text, caption, buttons, icon});
    if (while_open) while_open();
    if (answers.empty()) return notice_answer::ok;
    const notice_answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Types text that need not be ASCII, one key press per character.
inline void type(QWidget* widget, const QString& typed) {
  for (const QChar c : typed) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline QString qs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Chooses files in place of the open-file dialog, and records what the
// dialog's file-name box and encoding box would have shown.
class scripted_files final : public file_chooser {
 public:
  std::deque<QString> choices;  // an empty one cancels, as do all once they run out
  // Chosen with each confirmed file; once they run out the preset stays.
  std::deque<encoding> encodings;
  std::vector<QString> prefills;
  std::vector<encoding> presets;
  std::function<void()> while_open;  // runs while the dialog would be up

  std::optional<chosen_file> choose(QWidget*, const QString& prefill, encoding preset) override {
    prefills.push_back(prefill);
    presets.push_back(preset);
    if (while_open) while_open();
    const QString choice = choices.empty() ? QString() : choices.front();
    if (!choices.empty()) choices.pop_front();
    if (choice.isEmpty()) return std::nullopt;
    encoding read_as = preset;
    if (!encodings.empty()) {
      read_as = encodings.front();
      encodings.pop_front();
    }
    return chosen_file{choice, read_as};
  }
};

// The menu bar's row of that caption.
inline const menu_row& menu_item(std::string_view caption) {
  return *std::ranges::find(window_def::menu_bar, caption, &menu_row::caption);
}

// Sends the window's work, however small, to a worker that waits at its
// start until release(): the test sees the work under way for as long as it
// needs, without a clock.
class held_work {
 public:
  explicit held_work(MainWindow& window) : window_(window) {
    window.work().set_threshold_for_tests(0);
    window.work().set_hold_for_tests([state = state_] {
      std::unique_lock lock(state->mutex);
      state->changed.wait(lock, [&] { return state->released; });
    });
  }
  ~held_work() {
    release();
    window_.work().set_hold_for_tests({});
    window_.work().set_threshold_for_tests(BackgroundWork::worth_a_thread);
  }
  void release() {
    const std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct state {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
  };
  MainWindow& window_;
  std::shared_ptr<state> state_ = std::make_shared<state>();
};

// Waits, the window painting, until no work is under way and no action
// waits for it; false when that takes longer than a minute.
inline bool settle(const MainWindow& window) {
  const BackgroundWork& work = window.work();
  while (!work.idle()) {
    QSignalSpy ended(&work, &BackgroundWork::progressed);
    if (!ended.wait(60'000)) return false;
  }
  return true;
}

// The bytes a field holds once the work under way has ended.
inline QByteArray field_value(const MainWindow& window, std::string_view name) {
  if (!settle(window)) qWarning("the window's work did not end");
  return QByteArray::fromStdString(qobject_cast<TextField*>(window.control(name))->value());
}

// A shown, active main window with its scripted notice box and dialog.
struct window_fixture {
  scripted_notices notices;
  scripted_files files;
  std::unique_ptr<MainWindow> window;

  window_fixture() : window(std::make_unique<MainWindow>(notices, files)) {
    // as the program's main does, once
    static const bool accessible = (QAccessible::installFactory(field_accessible_factory), true);
    (void)accessible;
    window->show_at_start();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
  }

  template <class Widget = QWidget>
  Widget* find(std::string_view name) const {
    return qobject_cast<Widget*>(window->control(name));
  }
  TextField* field(std::string_view name) const { return find<TextField>(name); }

  bool settle() const { return testing::settle(*window); }

  // The bytes a field holds once the work under way has ended, for readable
  // comparisons.
  QByteArray value(std::string_view name) const { return field_value(*window, name); }
  // A new value for a field, as one step of its undo history.
  void set(std::string_view name, const QByteArray& bytes) {
    if (!settle()) qWarning("the window's work did not end");
    field(name)->write(TextField::indexed(bytes.toStdString()));
  }
  // A left click on the window at a point of the named control: the window
  // decides which control gets it, as it does for a user's click.
  void click(std::string_view name, QPoint at = {}) {
    QWidget* widget = find(name);
    const QPoint point = widget->mapTo(window.get(), at.isNull() ? widget->rect().center() : at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
  }
};

}  // namespace mosuo::testing
