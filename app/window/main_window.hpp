// The main window: built from the tables of window_table.hpp, it binds each
// control's event to its command and keeps the case flag.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "dialogs/file_chooser.hpp"
#include "dialogs/notice_box.hpp"
#include "model/character_index.hpp"
#include "model/text_snapshot.hpp"
#include "text/panel_commands.hpp"
#include "text/text.hpp"
#include "window/background_work.hpp"
#include "window/window_table.hpp"
#include "window/window_texts.hpp"

namespace mosuo {

class TextField;
struct loaded_file;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(notice_box& notices, file_chooser& files);
  ~MainWindow() override;

  // The control of that name from the control table (the dialog component is
  // a plain QObject; every other control a widget).
  QObject* control(std::string_view name) const;
  // The field that holds text ①, ② or ③.
  TextField* field(panel_field which) const { return fields_[static_cast<std::size_t>(which)]; }

  // A new value moved into a field as one step of its undo history.
  void write(panel_field which, field::indexed_text value);
  void write(panel_field which, text value);

  // Shows a notice box, once the work before it is done, and gives the focus
  // back to the control that had it; `then` is given the answer. Nothing
  // shows, and `then` is not called, when that work was stopped or the
  // program ends first.
  void notice(std::string_view text, std::string_view caption = texts::default_caption,
              notice_buttons buttons = notice_buttons::ok, notice_icon icon = notice_icon::none,
              std::function<void(notice_answer)> then = {});

  // Runs a modal box or dialog: the source field's focus loss first, the box
  // once its normalisation is written, then the window reactivated and the
  // focus back where it was.
  void modal(std::function<void()> open);

  // The case flag, as the check box "区分大小写" stands.
  case_sense sense() const { return sense_; }

  // Centres the window by the start formula, shows and activates it and
  // gives the focus to the first control of the tab order.
  void show_at_start();

  // Reads what the command's row says, runs it, writes its field: once the
  // work before it has written its own.
  void run(const panel_command& command);
  void run(const menu_row& item);

  // Commands, loads and the normalisation of text ①, one at a time.
  BackgroundWork& work() { return work_; }
  const BackgroundWork& work() const { return work_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build_menu_bar();
  void build_controls();
  void connect_controls();
  void set_tab_order();
  void move_focus(bool forward);
  // Text ①'s normalisation, on the text it holds at this moment when that
  // may have changed since it was last normalised: computed now (inside an
  // action, a box about to open), or after the work and the actions before it
  // (a focus loss).
  void normalise_source();
  void normalise_source_when_idle();
  std::optional<field::text_snapshot> unnormalised_source();
  void normalise(field::text_snapshot before);
  void clear_fields();
  void load(panel_field which);
  // Loads the file at `path` into the field in the remembered encoding, or
  // says why it cannot.
  void load_path(panel_field which, const QString& path);
  // `value` is the loaded text with its index, made on the worker.
  void show_loaded(panel_field which, const QString& path, const loaded_file& loaded,
                   field::indexed_text value);
  // Says `text` at the field's caret as a tool tip, once the window is active.
  void say_at_caret(panel_field which, const QString& text);
  void exit_program();

  notice_box& notices_;
  file_chooser& files_;
  // The last confirmed choice of either load item, never saved; a dropped
  // file loads in that encoding too.
  QString remembered_path_;
  encoding remembered_encoding_ = encoding::gbk;
  struct saying {
    panel_field field;
    QString text;
  };
  std::optional<saying> unsaid_;                 // until the window is active again
  case_sense sense_ = case_sense::ascii_folded;  // the case flag: "区分大小写" unticked
  std::map<std::string_view, QObject*> controls_;
  std::array<TextField*, 3> fields_{};  // by panel_field
  BackgroundWork work_{*this};
};

}  // namespace mosuo
