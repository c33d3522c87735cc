// The main window: built from the tables of window_table.hpp, it binds each
// control's event to its command and keeps the case flag.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "dialogs/file_chooser.hpp"
#include "dialogs/notice_box.hpp"
#include "model/character_index.hpp"
#include "text/panel_commands.hpp"
#include "text/text.hpp"
#include "window/background_work.hpp"
#include "window/field_read.hpp"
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
  TextField* field(std::string_view name) const;

  // A copy of a field's bytes, its bytes shared for work on another thread
  // (no copy), and a new value moved into it as one step of the field's undo
  // history; each once the work under way has written its field.
  text read(std::string_view field_name);
  field_read read_shared(std::string_view field_name);
  void write(std::string_view field_name, field::indexed_text value);
  void write(std::string_view field_name, text value);

  // Shows a notice box and gives the focus back to the control that had it.
  // Cancel when the program ends before the box could show.
  notice_answer notice(std::string_view text, std::string_view caption = texts::default_caption,
                       notice_buttons buttons = notice_buttons::ok,
                       notice_icon icon = notice_icon::none);

  // Runs a modal box or dialog: the source field's focus loss first, then
  // the window reactivated and the focus back where it was. False when the
  // program ended before it could open.
  bool modal(const std::function<void()>& open);

  case_sense case_flag() const { return case_flag_; }

  // Centres the window by the start formula, shows and activates it and
  // gives the focus to the first control of the tab order.
  void show_at_start();

  // Reads what the command's row says, runs it, writes its field: once the
  // work before it has written its own.
  void run(const panel_command& command);
  void run(const menu_row& item);

  // Commands, loads and the normalisation of text ①, one at a time.
  BackgroundWork& work() { return work_; }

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
  std::optional<field_read> unnormalised_source();
  void normalise(field_read before);
  void clear_fields();
  void load(std::string_view field_name);
  // Loads the file at `path` into the field in the remembered encoding, or
  // says why it cannot.
  void load_path(std::string_view field_name, const QString& path);
  // `value` is the loaded text with its index, made on the worker.
  void show_loaded(std::string_view field_name, const QString& path, const loaded_file& loaded,
                   field::indexed_text value);
  // Says `text` at the field's caret as a tool tip, once the window is active.
  void say_at_caret(std::string_view field_name, const QString& text);
  void exit_program();

  notice_box& notices_;
  file_chooser& files_;
  // The last confirmed choice of either load item, never saved; a dropped
  // file loads in that encoding too.
  QString remembered_path_;
  encoding remembered_encoding_ = encoding::gbk;
  struct saying {
    std::string_view field;
    QString text;
  };
  std::optional<saying> unsaid_;                     // until the window is active again
  case_sense case_flag_ = case_sense::ascii_folded;  // the check box "区分大小写", unticked
  std::map<std::string_view, QObject*> controls_;
  BackgroundWork work_{*this};
};

}  // namespace mosuo
