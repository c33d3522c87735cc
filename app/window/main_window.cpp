#include "window/main_window.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>
#include <utility>  // exchange

#include "controls/transparent_label.hpp"
#include "dialogs/dialog_texts.hpp"  // out_of_memory
#include "widget/text_field.hpp"
#include "window/control_factory.hpp"
#include "window/window_frame.hpp"

namespace mosuo {
namespace {

constexpr const control_def& definition(std::string_view name) {
  return *std::ranges::find(window_def::controls, name, &control_def::name);
}

// A new text as most of the work, the rest counting its characters (for the
// field's index), which runs at the memory's speed.
template <class Compute>
text computed(work_watch* watch, Compute compute) {
  const work_watch::part computing(watch, 0.85, 1);
  return compute();
}

// Opening a menu or pressing Alt for the menu bar takes no focus on the
// system the window follows, so those are no focus loss.
bool is_focus_loss(Qt::FocusReason reason) {
  return reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

}  // namespace

MainWindow::MainWindow(notice_box& notices, file_chooser& files)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      notices_(notices),
      files_(files) {
  setWindowTitle(QString::fromUtf8(window_title));
  build_menu_bar();
  build_controls();
  connect_controls();
  set_tab_order();
  setFixedSize(client_width, client_height + menuBar()->sizeHint().height());
}

// Closing the window moves the focus out of a field; no handler may run on
// the members this destructor has already released.
MainWindow::~MainWindow() {
  for (const auto& [name, control] : controls_) control->disconnect(this);
}

void MainWindow::build_menu_bar() {
  menuBar()->setNativeMenuBar(false);  // the bar belongs to the window's own frame
  QMenu* menu = nullptr;
  for (const menu_row& row : window_def::menu_bar) {
    switch (row.kind) {
      case menu_row_kind::menu:
        menu = menuBar()->addMenu(QString::fromUtf8(row.caption));
        break;
      case menu_row_kind::separator:
        menu->addSeparator();
        break;
      case menu_row_kind::item:
        QAction* action = menu->addAction(QString::fromUtf8(row.caption));
        if (row.command != menu_command::none)
          connect(action, &QAction::triggered, this, [this, &row] { run(row); });
        break;
    }
  }
}

// Parents come after their children in the definition order, so the controls
// are made from the last to the first; a widget made later lies above its
// siblings, which puts the earlier definitions on top.
void MainWindow::build_controls() {
  auto* client = new QWidget(this);
  client->setFixedSize(client_width, client_height);
  setCentralWidget(client);
  for (auto def = window_def::controls.rbegin(); def != window_def::controls.rend(); ++def) {
    if (def->kind == control_kind::dialog_component) {  // no window, no place on screen
      auto* component = new QObject(this);
      component->setObjectName(QString::fromUtf8(def->name));
      controls_[def->name] = component;
      continue;
    }
    QWidget* parent =
        def->parent.empty() ? client : static_cast<QWidget*>(controls_.at(def->parent));
    QWidget* widget = create_control(*def, parent);
    widget->setObjectName(QString::fromUtf8(def->name));
    widget->setGeometry(def->x, def->y, def->width, def->height);
    widget->setAccessibleName(
        QString::fromUtf8(def->label.empty() ? def->caption : definition(def->label).caption));
    controls_[def->name] = widget;
  }
  for (const panel_field which : {panel_field::source, panel_field::content, panel_field::result})
    fields_[static_cast<std::size_t>(which)] =
        static_cast<TextField*>(controls_.at(control_of(which)));
}

// One line a binding: each handler reads what it needs, calls the core and
// writes one field.
void MainWindow::connect_controls() {
  for (const control_def& def : window_def::controls) {
    QObject* control = controls_.at(def.name);
    auto* button = qobject_cast<QAbstractButton*>(control);
    switch (def.event) {
      case binding::none:
        break;
      case binding::run_command:
        connect(button, &QAbstractButton::clicked, this,
                [this, &command = *find_panel_command(def.command)] { run(command); });
        break;
      case binding::normalise_on_focus_loss:
        connect(static_cast<TextField*>(control), &TextField::focus_lost, this,
                [this](Qt::FocusReason reason) {
                  if (is_focus_loss(reason)) normalise_source_when_idle();
                });
        break;
      case binding::unfinished_notice:
        connect(static_cast<TransparentLabel*>(control), &TransparentLabel::left_pressed, this,
                [this] { notice(texts::unfinished_notice); });
        break;
      case binding::case_flag:
        connect(button, &QAbstractButton::clicked, this, [this](bool ticked) {
          sense_ = ticked ? case_sense::exact : case_sense::ascii_folded;
        });
        break;
      case binding::clear_fields:
        connect(button, &QAbstractButton::clicked, this,
                [this] { work_.when_idle([this] { clear_fields(); }); });
        break;
      case binding::work_progress:
        connect(&work_, &BackgroundWork::progress, static_cast<QProgressBar*>(control),
                &QProgressBar::setValue);
        break;
    }
  }
  // Work abandoned for want of memory says so; every field is as it was.
  connect(&work_, &BackgroundWork::memory_refused, this, [this] {
    notice(texts::out_of_memory, texts::default_caption, notice_buttons::ok, notice_icon::error);
  });
  // A file dropped on a field loads into it as the menu's load items do.
  for (const panel_field which : {panel_field::source, panel_field::content, panel_field::result})
    connect(field(which), &TextField::file_dropped, this, [this, which](const QString& path) {
      work_.when_idle([this, which, path] { load_path(which, path); });
    });
}

// The window sees each key press before the focused control: Tab and
// Shift+Tab move along the tab order and are never typed into a field.
void MainWindow::set_tab_order() {
  for (std::size_t i = 0; i < window_def::tab_order.size(); ++i) {
    auto* widget = static_cast<QWidget*>(controls_.at(window_def::tab_order[i]));
    widget->installEventFilter(this);
    for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(this);
    if (i > 0)
      setTabOrder(static_cast<QWidget*>(controls_.at(window_def::tab_order[i - 1])), widget);
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      move_focus(key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::move_focus(bool forward) {
  const QWidget* focused = QApplication::focusWidget();
  const auto count = static_cast<std::ptrdiff_t>(window_def::tab_order.size());
  const auto holds_focus = [&](std::string_view name) {
    const auto* widget = static_cast<QWidget*>(controls_.at(name));
    return focused != nullptr && (widget == focused || widget->isAncestorOf(focused));
  };
  const std::ptrdiff_t current =
      std::ranges::find_if(window_def::tab_order, holds_focus) - window_def::tab_order.begin();
  std::ptrdiff_t next = forward ? 0 : count - 1;
  if (current < count) next = (current + (forward ? 1 : count - 1)) % count;
  static_cast<QWidget*>(controls_.at(window_def::tab_order[static_cast<std::size_t>(next)]))
      ->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void MainWindow::show_at_start() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.x() + (screen.width() - outer_width) / 2,
       screen.y() + (screen.height() - outer_height) / 2);
  keep_close_box_only(*this);
  show();
  activateWindow();
  field(panel_field::source)->setFocus(Qt::OtherFocusReason);
}

// The window has no minimise box; where a window manager offers one all the
// same (openbox does), the window comes straight back. Qt reports a window
// minimised only when the manager marks it hidden, which a window on another
// desktop is not, so a desktop switch still hides it.
void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && unsaid_) {
    // queued after the activation's focus events, which would hide it again
    QMetaObject::invokeMethod(
        this,
        [this, said = *std::exchange(unsaid_, std::nullopt)] {
          say_at_caret(said.field, said.text);
        },
        Qt::QueuedConnection);
  }
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        showNormal();
        activateWindow();
      },
      Qt::QueuedConnection);
}

QObject* MainWindow::control(std::string_view name) const {
  return controls_.at(name);
}

void MainWindow::write(panel_field which, field::indexed_text value) {
  field(which)->write(std::move(value));
}

void MainWindow::write(panel_field which, text value) {
  write(which, TextField::indexed(std::move(value)));
}

void MainWindow::notice(std::string_view text, std::string_view caption, notice_buttons buttons,
                        notice_icon icon, std::function<void(notice_answer)> then) {
  modal([this, text = QString::fromUtf8(text), caption = QString::fromUtf8(caption), buttons, icon,
         then = std::move(then)] {
    const notice_answer answer = notices_.ask(text, caption, buttons, icon);
    if (then) then(answer);
  });
}

// The box takes the focus, so the source field loses it, and its
// normalisation is written before the box shows: the box waits for it.
void MainWindow::modal(std::function<void()> open) {
  if (field(panel_field::source)->hasFocus()) normalise_source();
  work_.when_idle([this, open = std::move(open)] {
    const QPointer<QWidget> had_focus = QApplication::focusWidget();
    open();
    activateWindow();
    if (had_focus != nullptr && had_focus->window() == this)
      had_focus->setFocus(Qt::ActiveWindowFocusReason);
  });
}

// The source field's own command, run on it when it loses the focus. It runs
// only when the text may hold something to change, so that an unchanged field
// keeps its caret, selection, scroll position and undo history.
std::optional<field::text_snapshot> MainWindow::unnormalised_source() {
  TextField* source = field(panel_field::source);
  if (!source->changed_since_mark()) return std::nullopt;
  source->mark_unchanged();
  return source->snapshot();
}

void MainWindow::normalise_source() {
  if (std::optional<field::text_snapshot> before = unnormalised_source())
    normalise(std::move(*before));
}

// A focus loss that comes while work is under way or inside an action (a
// dialog taking the focus) reads the text it meets, not the one a load
// writes into the field before the normalisation's turn comes.
void MainWindow::normalise_source_when_idle() {
  if (std::optional<field::text_snapshot> before = unnormalised_source())
    work_.when_idle(
        [this, before = std::move(*before)]() mutable { normalise(std::move(before)); });
}

void MainWindow::normalise(field::text_snapshot before) {
  static const panel_command& command = *find_panel_command(definition(source_field).command);
  const std::size_t bytes = before.size();
  work_.start(
      bytes,
      [before = std::move(before),
       sense = sense_](work_watch* watch) mutable -> std::optional<field::indexed_text> {
        const text_view was = before.bytes();
        text after = computed(watch, [&] { return command.run({was, {}, sense, watch}); });
        if (after == was) return std::nullopt;
        return TextField::indexed(std::move(after), watch);
      },
      [this](std::optional<field::indexed_text> after) {
        TextField* source = field(panel_field::source);
        // An edit that passed the refused input meanwhile (a screen reader's)
        // is kept: its text is normalised at the next focus loss.
        if (!after || source->changed_since_mark()) return;
        source->write_in_place(std::move(*after));
        source->mark_unchanged();
      });
}

// What it reads goes with the work and is freed before its result moves in:
// a snapshot still sharing the stores of the field written would make the
// field copy its old value for the undo history.
void MainWindow::run(const panel_command& command) {
  work_.when_idle([this, &command] {
    field::text_snapshot source = field(panel_field::source)->snapshot();
    field::text_snapshot content =
        command.reads_content ? field(panel_field::content)->snapshot() : field::text_snapshot();
    const std::size_t bytes = source.size() + content.size();
    work_.start(
        bytes,
        [&command, source = std::move(source), content = std::move(content),
         sense = sense_](work_watch* watch) mutable {
          text result = computed(watch, [&] {
            return command.run({source.bytes(), content.bytes(), sense, watch});
          });
          return TextField::indexed(std::move(result), watch);
        },
        [this, target = command.writes](field::indexed_text result) {
          write(target, std::move(result));
        });
  });
}

void MainWindow::clear_fields() {
  notice(texts::clear_question, texts::clear_caption, notice_buttons::ok_cancel, notice_icon::none,
         [this](notice_answer answer) {
           if (answer != notice_answer::ok) return;
           for (const panel_field which :
                {panel_field::content, panel_field::source, panel_field::result})
             write(which, field::indexed_text());
         });
}

}  // namespace mosuo
