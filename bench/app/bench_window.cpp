// Each button's whole path on a large text ①, in the real window: the click,
// reading the fields, the command, writing the result field and its first
// paint, with each step timed on its own as well, the slowest answer the
// fields then give a screen reader or an input method, and the path stopped
// by Esc (the first progress shown, Esc to idle); and, for the largest size,
// loading text ① through "载入文本1", typing into it, its byte list in text ③
// (Ctrl+End, dragging the scroll bar) and the memory of the whole process;
// the load also of the text as a UTF-8 file, converted, with its peak memory.
// Each path and the load are run three times: the figures are the median,
// with the fastest and slowest beside it. Beside each stands the longest a
// timer on the user-interface thread fired late meanwhile: how long the
// window left its painting and the desktop's questions unanswered.
// Paint costs depend on the window system, so it runs under Xvfb with the xcb
// platform (it starts itself under xvfb-run when no display is set).
//   bench_window [--sizes=1,10,100] [--only=字节集,全部] [--repeated=90]
// sizes of text ① in MB; the captions of the buttons to measure (all of them
// by default), or 载入文本1 for the loads of the largest size alone; the
// buttons on a text ① whose lines, of about 50 bytes, repeat earlier ones in
// that percentage (bench/corpus.hpp) instead of the plain corpus.
#include <sys/resource.h>  // getrusage: page faults and the kernel's time
#include <unistd.h>        // execvp

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>  // INT_MAX
#include <cstdio>
#include <cstdlib>  // getenv, setenv
#include <ctime>    // clock: the processor time of the process
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/corpus.hpp"
#include "encoding/from_gbk.hpp"
#include "model/background_wrap.hpp"
#include "support/forced_choices.hpp"
#include "text/commands.hpp"
#include "text/panel_commands.hpp"
#include "widget/field_accessible.hpp"
#include "widget/text_field.hpp"
#include "window/main_window.hpp"

namespace {

using mosuo::MainWindow;
using mosuo::text;

class answer_ok final : public mosuo::notice_box {
 public:
  mosuo::notice_answer ask(const QString&, const QString&, mosuo::notice_buttons,
                           mosuo::notice_icon) override {
    return mosuo::notice_answer::ok;
  }
};

// The open-file dialog answered with one path and encoding.
class answer_path final : public mosuo::file_chooser {
 public:
  QString path;
  mosuo::encoding read_as = mosuo::encoding::gbk;
  std::optional<mosuo::chosen_file> choose(QWidget*, const QString&, mosuo::encoding) override {
    return mosuo::chosen_file{path, read_as};
  }
};

// The buttons measured: every control of the window's table that runs a
// command, and "全部".
struct button_case {
  const char* name;
  QString caption;
  const mosuo::panel_command* command;  // nullptr: "全部"
  std::string_view target;
};

std::vector<button_case> buttons() {
  std::vector<button_case> cases;
  for (const mosuo::control_def& def : mosuo::window_def::controls) {
    if (def.event == mosuo::binding::run_command) {
      const mosuo::panel_command* command = mosuo::find_panel_command(def.command);
      cases.push_back({def.name.data(), QString::fromUtf8(def.caption), command,
                       mosuo::control_of(command->writes)});
    } else if (def.event == mosuo::binding::clear_fields) {
      cases.push_back(
          {def.name.data(), QString::fromUtf8(def.caption), nullptr, mosuo::result_field});
    }
  }
  return cases;
}

double seconds(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

constexpr int runs = 3;  // of each timed path

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// "median (min-max)" of one path's runs, in seconds.
std::string spread(const std::vector<double>& values) {
  char out[64];
  std::snprintf(out, sizeof out, "%.2f (%.2f-%.2f)", median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
  return out;
}

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

mosuo::TextField* field_of(const MainWindow& window, std::string_view name) {
  return qobject_cast<mosuo::TextField*>(window.control(name));
}

// Waits, the window painting, until no work is under way nor waits to run.
void finish_work(MainWindow& window) {
  while (!window.work().idle()) {
    QSignalSpy ended(&window.work(), &mosuo::BackgroundWork::progressed);
    ended.wait(600'000);
  }
}

// A field's bytes, and a new value as one step of its undo history, each
// once the work under way has ended.
text read(MainWindow& window, std::string_view name) {
  finish_work(window);
  return field_of(window, name)->value();
}
void write(MainWindow& window, std::string_view name, text value) {
  finish_work(window);
  field_of(window, name)->write(mosuo::TextField::indexed(std::move(value)));
}

// A timer on the user-interface thread that keeps its longest late firing:
// while a command holds that thread, the window neither paints nor answers.
class lateness_probe {
 public:
  lateness_probe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_ms);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fired(); });
  }
  void start() {
    worst_ms_ = 0;
    clock_.start();
    last_ms_ = 0;
    timer_.start();
  }
  // The longest late firing since start(), in ms; the timer fires once more
  // first, so that a step that held the thread to its end counts.
  double stop() {
    QTest::qWait(2 * interval_ms);
    timer_.stop();
    return worst_ms_;
  }

 private:
  static constexpr int interval_ms = 5;
  void fired() {
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    worst_ms_ = std::max(worst_ms_, now - last_ms_ - interval_ms);
    last_ms_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  double last_ms_ = 0;
  double worst_ms_ = 0;
};

// What the process's memory cost the kernel: the pages it faulted in (a
// fresh page is cleared first) and its processor time in the kernel.
struct kernel_cost {
  long faults = 0;
  double seconds = 0;
};
kernel_cost kernel_so_far() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {usage.ru_minflt, static_cast<double>(usage.ru_stime.tv_sec) +
                               static_cast<double>(usage.ru_stime.tv_usec) / 1e6};
}

// A path's time, how late the probe fired at worst while it ran and what the
// kernel did for its memory meanwhile.
struct timed {
  double seconds = 0;
  double late_ms = 0;
  kernel_cost kernel;
};

// Times `path` with the probe running and the kernel's memory work counted.
template <class Path>
timed time_path(Path path) {
  lateness_probe probe;
  probe.start();
  const kernel_cost before = kernel_so_far();
  QElapsedTimer timer;
  timer.start();
  path();
  const double taken = seconds(timer);
  const kernel_cost after = kernel_so_far();
  return {taken, probe.stop(), {after.faults - before.faults, after.seconds - before.seconds}};
}

// The slowest answer that the three fields give a screen reader (every call
// of the accessible text interface that reads, at the start, the middle and
// the end of the text, and past it) or an input method (every query), each
// asked once, as right after a text was written: its time in ms and its name.
struct question {
  double ms = 0;
  std::string asked;
};
question slowest_question(MainWindow& window) {
  question slowest;
  const auto timed_ms = [&](const std::string& asked, auto ask) {
    QElapsedTimer timer;
    timer.start();
    ask();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (ms > slowest.ms) slowest = {ms, asked};
  };
  for (const std::string_view name :
       {mosuo::source_field, mosuo::content_field, mosuo::result_field}) {
    mosuo::TextField* field = field_of(window, name);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
    const std::string in = " of " + std::string(name);
    int count = 0;
    timed_ms("characterCount" + in, [&] { count = text->characterCount(); });
    for (const int at : {0, count / 2, count, count == INT_MAX ? count : count + 1}) {
      const std::string there = "(" + std::to_string(at) + ")" + in;
      int start = 0;
      int end = 0;
      timed_ms("text(at, at + 100)" + there, [&] { text->text(at, at + 100); });
      timed_ms("text(at, count)" + there, [&] { text->text(at, count); });
      for (const auto boundary :
           {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
            QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        const std::string unit = " " + std::to_string(boundary) + there;
        timed_ms("textAtOffset" + unit, [&] { text->textAtOffset(at, boundary, &start, &end); });
        timed_ms("textBeforeOffset" + unit,
                 [&] { text->textBeforeOffset(at, boundary, &start, &end); });
        timed_ms("textAfterOffset" + unit,
                 [&] { text->textAfterOffset(at, boundary, &start, &end); });
      }
      timed_ms("characterRect" + there, [&] { text->characterRect(at); });
      timed_ms("attributes" + there, [&] { text->attributes(at, &start, &end); });
    }
    timed_ms("cursorPosition" + in, [&] { text->cursorPosition(); });
    timed_ms("selection" + in, [&] {
      int start = 0;
      int end = 0;
      text->selection(0, &start, &end);
    });
    timed_ms("offsetAtPoint" + in,
             [&] { text->offsetAtPoint(field->viewport()->mapToGlobal(QPoint(20, 20))); });
    for (int bit = 0; bit < 32; ++bit) {
      const auto query = static_cast<Qt::InputMethodQuery>(1u << bit);
      timed_ms("inputMethodQuery " + std::to_string(1u << bit) + in,
               [&] { field->inputMethodQuery(query); });
    }
  }
  return slowest;
}

// Clicks as the user does and waits for the written field's first paint.
timed click_and_paint(MainWindow& window, const char* button, std::string_view target) {
  auto* widget = qobject_cast<QWidget*>(window.control(button));
  const QPoint at = widget->mapTo(&window, widget->rect().center());
  return time_path([&] {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    finish_work(window);
    field_of(window, target)->viewport()->repaint();
    QApplication::sync();
  });
}

// What stopping a path with Esc costs: the seconds from the click to the
// first progress the window shows, and from Esc, pressed once the work has
// shown progress or half a second has passed, to the window idle again.
struct stopped {
  double first_progress = -1;  // none shown
  double esc_to_idle = -1;     // the work ended before Esc
  bool fields_kept = true;
};
// Starts the work with `start`, and stops it so; `target` is the field it
// would write.
template <class Start>
stopped start_and_escape(MainWindow& window, std::string_view target, Start start) {
  const text before = read(window, target);
  stopped figures;
  QElapsedTimer since_start;
  const QMetaObject::Connection told =
      QObject::connect(&window.work(), &mosuo::BackgroundWork::progress, [&](int permille) {
        if (permille > 0 && figures.first_progress < 0)
          figures.first_progress = seconds(since_start);
      });
  since_start.start();
  start();
  while (window.work().under_way() && figures.first_progress < 0 && since_start.elapsed() < 500)
    QTest::qWait(1);
  if (window.work().under_way()) {
    QElapsedTimer since_escape;
    since_escape.start();
    QTest::keyClick(&window, Qt::Key_Escape);
    while (window.work().under_way())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    figures.esc_to_idle = seconds(since_escape);
    figures.fields_kept = read(window, target) == before;
  }
  QObject::disconnect(told);
  finish_work(window);
  return figures;
}

stopped click_and_escape(MainWindow& window, const char* button, std::string_view target) {
  auto* widget = qobject_cast<QWidget*>(window.control(button));
  return start_and_escape(window, target, [&] {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(&window, widget->rect().center()));
  });
}

// A byte list broken into lines after every 16th number, as one is pasted:
// the numbers skip the line breaks, and no line outgrows a field.
text in_lines(const text& byte_list) {
  text lines;
  lines.reserve(byte_list.size() + byte_list.size() / 32);
  int commas = 0;
  for (const char c : byte_list) {
    lines += c;
    if (c == ',' && ++commas % 16 == 0) lines += "\r\n";
  }
  return lines;
}

// The percentage of text ①'s lines that repeat earlier ones, where
// --repeated asks for a corpus whose lines repeat.
std::optional<int> repeated_percent;

void measure(MainWindow& window, std::size_t megabytes, const QStringList& only) {
  const std::size_t size = megabytes * mosuo::bench::megabyte;
  const text& corpus = repeated_percent
                           ? mosuo::bench::repeating_corpus(size, {*repeated_percent, 50, false})
                           : mosuo::bench::corpus(size);
  // A byte list about as long as the corpus, for "字节集→文本".
  const text byte_list =
      in_lines(mosuo::to_byte_list(mosuo::text_view(corpus).substr(0, corpus.size() / 4)));
  const text content = mosuo::bench::rare_sub_text;
  std::printf("\n== text ①: %zu MB of corpus (%zu bytes)\n", megabytes, corpus.size());
  std::printf("%-14s %-22s %7s %8s %8s %7s %7s %7s | %7s %7s %7s %7s  %s\n", "button",
              "whole s (min-max)", "late ms", "faults", "kernel s", "ask ms", "shown s", "Esc ms",
              "read", "command", "write", "paint", "result bytes  (the slowest question)");
  for (const button_case& button : buttons()) {
    if (!only.isEmpty() && !only.contains(button.caption)) continue;
    const bool reads_byte_list =
        button.command != nullptr && button.command->name == "from-byte-list";
    const text& source = reads_byte_list ? byte_list : corpus;
    std::vector<double> whole, read_s, command_s, write_s, paint_s, faults, kernel_s;
    double late_ms = 0;  // the worst of the runs
    std::vector<double> first_progress, esc_to_idle;
    question asked;  // the slowest answer to a screen reader or an input method after it
    std::size_t result_size = 0;
    // Both paths start from the same fields: the target's old value freed
    // gives a large result memory to reuse.
    const auto prepare = [&] {
      write(window, mosuo::source_field, source);
      write(window, mosuo::content_field, content);
      write(window, mosuo::result_field, mosuo::text());
      field_of(window, mosuo::source_field)->mark_unchanged();
      settle();
    };
    for (int run = 0; run < runs; ++run) {
      prepare();
      const timed clicked = click_and_paint(window, button.name, button.target);
      whole.push_back(clicked.seconds);
      late_ms = std::max(late_ms, clicked.late_ms);
      if (const question q = slowest_question(window); q.ms > asked.ms) asked = q;
      faults.push_back(static_cast<double>(clicked.kernel.faults));
      kernel_s.push_back(clicked.kernel.seconds);
      result_size = read(window, button.target).size();
      settle();

      // The same path stopped by Esc once it shows its progress.
      if (button.command != nullptr) {
        prepare();
        const stopped figures = click_and_escape(window, button.name, button.target);
        if (!figures.fields_kept) std::printf("%s: Esc left its field changed\n", button.name);
        if (figures.first_progress >= 0) first_progress.push_back(figures.first_progress);
        if (figures.esc_to_idle >= 0) esc_to_idle.push_back(figures.esc_to_idle * 1000);
        settle();
      }

      // The same path step by step, as the handler takes it: the field read
      // as a snapshot, and let go before the result moves in.
      prepare();
      QElapsedTimer timer;
      text result;
      {
        timer.start();
        finish_work(window);
        mosuo::field::text_snapshot read = field_of(window, mosuo::source_field)->snapshot();
        const mosuo::text_view bytes = read.bytes();
        read_s.push_back(seconds(timer));
        timer.restart();
        const mosuo::field::background_wrap::pause wrapping_waits;  // as the window's work
        if (button.command != nullptr)
          result = button.command->run({bytes, content, mosuo::case_sense::ascii_folded});
        command_s.push_back(seconds(timer));
      }
      timer.restart();
      write(window, button.target, std::move(result));  // a move, the wrap index, the undo step
      write_s.push_back(seconds(timer));
      timer.restart();
      field_of(window, button.target)->viewport()->repaint();
      QApplication::sync();
      paint_s.push_back(seconds(timer));
    }
    const auto worst = [](const std::vector<double>& values) {
      return values.empty() ? -1.0 : *std::max_element(values.begin(), values.end());
    };
    std::printf(
        "%-14s %-22s %7.0f %8.0f %8.2f %7.1f %7.2f %7.0f | %7.2f %7.2f %7.2f %7.2f  %zu  (%s)\n",
        qPrintable(button.caption), spread(whole).c_str(), late_ms, median(faults),
        median(kernel_s), asked.ms, worst(first_progress), worst(esc_to_idle), median(read_s),
        median(command_s), median(write_s), median(paint_s), result_size, asked.asked.c_str());
    std::fflush(stdout);
  }
  write(window, mosuo::source_field, mosuo::text());
  write(window, mosuo::content_field, mosuo::text());
  write(window, mosuo::result_field, mosuo::text());
}

}  // namespace

namespace {

// Typing in text ① and clicking a button: the focus loss normalises first.
void measure_focus_loss(MainWindow& window, std::size_t megabytes) {
  write(window, mosuo::source_field, mosuo::bench::corpus(megabytes * mosuo::bench::megabyte));
  field_of(window, mosuo::source_field)->setFocus(Qt::OtherFocusReason);
  settle();
  lateness_probe probe;
  probe.start();
  QElapsedTimer timer;
  timer.start();
  field_of(window, mosuo::content_field)->setFocus(Qt::MouseFocusReason);
  finish_work(window);
  const double first = seconds(timer);
  const double late_ms = probe.stop();
  field_of(window, mosuo::source_field)->setFocus(Qt::OtherFocusReason);
  timer.restart();
  field_of(window, mosuo::content_field)->setFocus(Qt::MouseFocusReason);
  std::printf(
      "focus loss of text ① (%zu MB): %.2f s rewriting its full-width marks (late %.0f ms), "
      "%.3f s when unchanged\n",
      megabytes, first, late_ms, seconds(timer));
  write(window, mosuo::source_field, mosuo::text());
}

// The byte list and the hex dump of 1 MB: single lines of 3 to 4 MB.
void measure_long_lines(MainWindow& window) {
  const text corpus = mosuo::text(mosuo::text_view(mosuo::bench::corpus(mosuo::bench::megabyte)));
  std::string single_line = corpus;
  std::erase(single_line, '\r');
  std::erase(single_line, '\n');
  write(window, mosuo::source_field, single_line);
  std::printf("\n== 1 MB text ① as one line\n");
  for (const char* name : {"按钮4转换字节集", "按钮8转换十六进制"}) {
    write(window, mosuo::result_field, mosuo::text());
    settle();
    const timed shown = click_and_paint(window, name, mosuo::result_field);
    mosuo::TextField* result = field_of(window, mosuo::result_field);
    QScrollBar* bar = result->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    constexpr int steps = 50;
    for (int i = 0; i < steps; ++i) {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      result->viewport()->repaint();
    }
    const double page = seconds(timer) / steps;
    timer.restart();
    bar->setValue(bar->maximum());
    result->viewport()->repaint();
    const double to_end = seconds(timer);
    std::printf(
        "%-14s %zu bytes: shown in %.2f s (late %.0f ms), a page down %.1f ms, to the end %.1f "
        "ms\n",
        name, read(window, mosuo::result_field).size(), shown.seconds, shown.late_ms, page * 1000,
        to_end * 1000);
  }
  write(window, mosuo::source_field, mosuo::text());
  write(window, mosuo::result_field, mosuo::text());
}

// The whole process's resident memory now and at its peak, in MB.
std::pair<double, double> process_memory() {
  std::ifstream status("/proc/self/status");
  double now = 0;
  double peak = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) now = std::stod(line.substr(6)) / 1024;
    if (line.starts_with("VmHWM:")) peak = std::stod(line.substr(6)) / 1024;
  }
  return {now, peak};
}

void paint(mosuo::TextField* field) {
  field->viewport()->repaint();
  QApplication::sync();
}

// Seconds from `painted` until the other thread has wrapped every line of a
// field, the window going on meanwhile (when its scroll bar's range
// settles), and how late the probe fired at worst while it waited.
timed wrapped_after(mosuo::TextField* field, const QElapsedTimer& painted) {
  timed waited = time_path([&] {
    while (!field->document().lines().complete()) QTest::qWait(5);
  });
  waited.seconds = seconds(painted);
  return waited;
}

// "载入文本1" in a window, until text ① is painted.
timed load_and_paint(MainWindow& window) {
  return time_path([&] {
    window.run(*std::ranges::find(mosuo::window_def::menu_bar, std::string_view("载入文本1"),
                                  &mosuo::menu_row::caption));
    finish_work(window);
    paint(field_of(window, mosuo::source_field));
  });
}

// From now on the process's peak resident memory counts from what it holds.
void reset_peak_memory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// What the runs of one kind of load took: the seconds until painted, the
// processor seconds of the process meanwhile (which others' work on the
// machine does not inflate), and the most memory above what it held before.
struct load_figures {
  std::vector<double> wall, processor;
  double peak_above = 0;
  double late_ms = 0;
};

// One "载入文本1" answered with `files`, in a window of its own so that it
// finds no text of a load before (nor its undo step) in the field.
bool time_load(answer_ok& notices, answer_path& files, load_figures& figures) {
  MainWindow window(notices, files);
  window.show_at_start();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  settle();
  reset_peak_memory();
  const double before = process_memory().first;
  const std::clock_t processor = std::clock();
  const timed loaded = load_and_paint(window);
  figures.processor.push_back(static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC);
  figures.wall.push_back(loaded.seconds);
  figures.late_ms = std::max(figures.late_ms, loaded.late_ms);
  figures.peak_above = std::max(figures.peak_above, process_memory().second - before);
  return true;
}

// One "载入文本1" in a window of its own, stopped by Esc once it shows its
// progress or half a second has passed: the first progress shown and Esc to
// the window idle, with text ① empty still.
stopped load_and_escape(answer_ok& notices, answer_path& files) {
  MainWindow window(notices, files);
  window.show_at_start();
  if (!QTest::qWaitForWindowExposed(&window)) return {};
  settle();
  return start_and_escape(window, mosuo::source_field, [&] {
    window.run(*std::ranges::find(mosuo::window_def::menu_bar, std::string_view("载入文本1"),
                                  &mosuo::menu_row::caption));
  });
}

// The corpus as a GBK file and as a UTF-8 file, loaded as GBK, as UTF-8 and
// by detection, the kinds taking turns so that each meets the same noise.
void measure_loads(answer_ok& notices, answer_path& files, const text& corpus) {
  std::string utf_8;
  mosuo::from_gbk to_utf_8(mosuo::unicode_form::utf_8);
  to_utf_8.convert(corpus, true, utf_8);
  const QString gbk_path = files.path;
  const QString utf_8_path = gbk_path + u".utf-8"_qs;
  std::ofstream(utf_8_path.toStdString(), std::ios::binary)
      .write(utf_8.data(), static_cast<std::streamsize>(utf_8.size()));
  struct load_case {
    const char* name;
    QString path;
    mosuo::encoding read_as;
    std::size_t file_size;
    load_figures figures;
  };
  std::vector<load_case> loads = {
      {"GBK file as GBK", gbk_path, mosuo::encoding::gbk, corpus.size(), {}},
      {"UTF-8 file as UTF-8", utf_8_path, mosuo::encoding::utf_8, utf_8.size(), {}},
      {"UTF-8 file detected", utf_8_path, mosuo::encoding::automatic, utf_8.size(), {}}};
  for (int run = 0; run < runs; ++run) {
    for (load_case& load : loads) {
      files.path = load.path;
      files.read_as = load.read_as;
      if (!time_load(notices, files, load.figures)) return;
    }
  }
  for (const load_case& load : loads) {
    std::printf(
        "载入文本1, %s, until painted: %s s (late %.0f ms), %.2f s of processor; peak %.0f MB "
        "above the process before (file %.0f MB, GBK text %.0f MB)\n",
        load.name, spread(load.figures.wall).c_str(), load.figures.late_ms,
        median(load.figures.processor), load.figures.peak_above,
        static_cast<double>(load.file_size) / mosuo::bench::megabyte,
        static_cast<double>(corpus.size()) / mosuo::bench::megabyte);
    files.path = load.path;
    files.read_as = load.read_as;
    const stopped escaped = load_and_escape(notices, files);
    std::printf("  stopped by Esc: first progress shown after %.2f s, Esc to idle %.0f ms%s\n",
                escaped.first_progress, escaped.esc_to_idle * 1000,
                escaped.fields_kept ? "" : ", text ① changed");
  }
  files.path = gbk_path;
  files.read_as = mosuo::encoding::gbk;
  QFile::remove(utf_8_path);  // not left in a temporary folder in memory
}

// The process's memory with text ① and its byte list in text ③, and each
// field's beside its bytes.
void print_memory(const MainWindow& window, double before_mb) {
  const auto [with_both_mb, peak_mb] = process_memory();
  std::printf(
      "memory: %.0f MB with text ① and its byte list in text ③ (peak %.0f MB; %.0f MB before "
      "loading)\n",
      with_both_mb, peak_mb, before_mb);
  for (const std::string_view name : {mosuo::source_field, mosuo::result_field}) {
    const mosuo::field::field_document& document = field_of(window, name)->document();
    std::printf("  %s: %lld bytes, %.3f times that in all, undo history %lld bytes\n", name.data(),
                static_cast<long long>(document.size()),
                1.0 + static_cast<double>(document.overhead()) /
                          static_cast<double>(std::max<std::int64_t>(1, document.size())),
                static_cast<long long>(document.history().bytes_held()));
  }
}

// A user's way through a large text in a fresh window: "载入文本1" (of the
// text in GBK and in UTF-8), keys typed at places all over it, "字节集", then
// its byte list at its end and dragged through by the scroll bar; the
// process's memory with both in their fields.
void measure_large_text(std::size_t megabytes, bool loads_only) {
  answer_ok notices;
  answer_path files;
  const text& corpus = mosuo::bench::corpus(megabytes * mosuo::bench::megabyte);
  QTemporaryDir folder;
  files.path = folder.filePath(u"corpus.txt"_qs);
  std::ofstream(files.path.toStdString(), std::ios::binary)
      .write(corpus.data(), static_cast<std::streamsize>(corpus.size()));
  std::printf("\n== a user's way through %zu MB\n", megabytes);
  measure_loads(notices, files, corpus);
  if (loads_only) return;

  MainWindow window(notices, files);
  window.show_at_start();
  if (!QTest::qWaitForWindowExposed(&window)) return;
  settle();
  const auto [before_mb, before_peak] = process_memory();
  load_and_paint(window);
  QElapsedTimer painted;
  painted.start();
  const question asked = slowest_question(window);
  std::printf(
      "the slowest answer to a screen reader or an input method after the load: %.1f ms "
      "(%s)\n",
      asked.ms, asked.asked.c_str());
  mosuo::TextField* source = field_of(window, mosuo::source_field);
  QElapsedTimer timer;

  source->setFocus(Qt::OtherFocusReason);
  settle();
  std::vector<double> keys;
  double first_key = 0;
  for (int i = 0; i < 21; ++i) {
    // A place all over the text, at a character's start.
    const std::int64_t at = mosuo::field::boundary_at_or_before(
        source->document().text(), source->document().size() * ((i * 7) % 20) / 20);
    source->set_selection({at, at});
    paint(source);
    timer.restart();
    QTest::keyClick(source, Qt::Key_X);
    paint(source);
    (i == 0 ? first_key : keys.emplace_back()) = seconds(timer) * 1000;
  }
  std::printf(
      "a key typed into text ① and painted, each far from the last: %.1f ms the first, then "
      "median %.1f ms, at most %.1f ms\n",
      first_key, median(keys), *std::max_element(keys.begin(), keys.end()));
  const timed wrapped = wrapped_after(source, painted);
  std::printf("text ①'s lines all wrapped %.2f s after its first paint (late %.0f ms)\n",
              wrapped.seconds, wrapped.late_ms);
  field_of(window, mosuo::content_field)
      ->setFocus(Qt::MouseFocusReason);  // the normalisation, unmeasured
  finish_work(window);
  settle();

  const timed whole = click_and_paint(window, "按钮4转换字节集", mosuo::result_field);
  painted.restart();
  mosuo::TextField* result = field_of(window, mosuo::result_field);
  std::printf(
      "字节集: %.2f s (late %.0f ms, %ld page faults, %.2f s in the kernel) for %lld bytes\n",
      whole.seconds, whole.late_ms, whole.kernel.faults, whole.kernel.seconds,
      static_cast<long long>(result->document().size()));
  // The scroll bar once while the byte list's lines are still being wrapped
  // on the other thread, once after; the memory when all are.
  result->setFocus(Qt::OtherFocusReason);
  settle();
  for (const bool wrapped : {false, true}) {
    const char* when = wrapped ? "once they are" : "while its lines are wrapped";
    if (wrapped) {
      const timed waited = wrapped_after(result, painted);
      std::printf("its %lld visual lines all wrapped %.2f s after its first paint (late %.0f ms)\n",
                  static_cast<long long>(result->document().lines().line_count()), waited.seconds,
                  waited.late_ms);
      print_memory(window, before_mb);
    }
    result->set_selection({});
    paint(result);
    timer.restart();
    QTest::keyClick(result, Qt::Key_End, Qt::ControlModifier);
    paint(result);
    std::printf("Ctrl+End in the byte list %s, painted: %.1f ms\n", when, seconds(timer) * 1000);
    QScrollBar* bar = result->verticalScrollBar();
    std::vector<double> steps;
    for (int i = 0; i <= 60; ++i) {
      timer.restart();
      bar->setSliderPosition(
          static_cast<int>(static_cast<qint64>(bar->maximum()) * ((i * 37) % 61) / 60));
      paint(result);
      steps.push_back(seconds(timer) * 1000);
    }
    std::printf("dragging its scroll bar: a step painted in median %.1f ms, at most %.1f ms\n",
                median(steps), *std::max_element(steps.begin(), steps.end()));
  }
}

// The values of --NAME=a,b,c; other benchmarks' flags pass by.
QStringList option(int argc, char* argv[], const std::string& name) {
  const std::string prefix = "--" + name + "=";
  QStringList values;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with(prefix))
      values += QString::fromUtf8(argument.substr(prefix.size())).split(u',', Qt::SkipEmptyParts);
  }
  return values;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* display = std::getenv("DISPLAY");
  if ((display == nullptr || *display == 0) && std::getenv("MOSUO_BENCH_UNDER_XVFB") == nullptr) {
    setenv("MOSUO_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> command{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x1024x24")};
    for (int i = 0; i < argc; ++i) command.push_back(argv[i]);
    command.push_back(nullptr);
    execvp("xvfb-run", command.data());
    std::fprintf(stderr, "bench_window: no display and no xvfb-run; skipped\n");
    return 0;
  }
  if (const int refused = mosuo::make_forced_choices()) return refused;  // as the program does
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a pipe
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  QApplication application(argc, argv);
  QAccessible::installFactory(mosuo::field_accessible_factory);  // as the program does
  answer_ok notices;
  mosuo::dialog_file_chooser files;  // the menus are not measured
  MainWindow window(notices, files);
  window.show_at_start();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  std::printf(
      "platform %s; whole = click to the written field's first paint; then each step alone\n",
      qPrintable(QGuiApplication::platformName()));
  const QStringList only = option(argc, argv, "only");
  if (const QStringList repeated = option(argc, argv, "repeated"); !repeated.isEmpty())
    repeated_percent = repeated.front().toInt();
  QStringList sizes = option(argc, argv, "sizes");
  if (sizes.isEmpty()) sizes = {u"1"_qs, u"10"_qs, u"100"_qs};
  const QString load_item = u"载入文本1"_qs;
  if (only.isEmpty() || only.contains(load_item)) {
    std::size_t largest = 0;
    for (const QString& size : sizes) largest = std::max<std::size_t>(largest, size.toULongLong());
    measure_large_text(largest, !only.isEmpty());
    if (only == QStringList{load_item}) return 0;
  }
  if (only.isEmpty()) measure_long_lines(window);
  for (const QString& size : sizes) {
    measure(window, size.toULongLong(), only);
    if (only.isEmpty()) measure_focus_loss(window, size.toULongLong());
  }
  return 0;
}
