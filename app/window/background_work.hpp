// The window's work, one piece at a time: a command, the normalisation of
// text ① or a load that may take longer than a frame computes on a thread of
// its own, while the window keeps painting and answering the desktop, and
// its result is applied on the user-interface thread. Meanwhile the fields'
// wrapping waits, and the window refuses new input (input_gate.hpp) but Esc,
// which stops the work, and a handler reached all the same (a button's
// release, a screen reader's action) waits its turn: actions run in the
// order they came, each after the work before it has written its field. Work
// that runs long enough to be noticed shows how far it has come.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "text/work_watch.hpp"
#include "window/input_gate.hpp"

namespace mosuo {

class BackgroundWork : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundWork(QWidget& window);
  // Work still under way is abandoned: it goes on computing on what it owns,
  // and nothing of it reaches the window.
  ~BackgroundWork() override;

  // Work on fewer bytes than this is done at once on the user-interface
  // thread: the slowest command takes about 10 ms on a megabyte, so
  // the window misses no frame, and short work behaves as it always did.
  static constexpr std::size_t worth_a_thread = std::size_t{1} << 20;
  // Work that has run this long shows how far it has come, at least this
  // often; shorter work never shows it.
  static constexpr int shown_after_ms = 300;
  static constexpr int shown_every_ms = 50;

  // Runs `action` now, or after the actions and the work before it.
  void when_idle(std::function<void()> action);

  // Runs `compute(watch)` on `bytes` of input and then `apply` with its
  // result, on this thread; after the work under way, where there is some. `compute` owns
  // what it reads: it runs away from this thread when `bytes` are many, and
  // what it captured is freed there too. It tells the watch how far it has
  // come, and stops where the watch asks it to (Esc): then nothing is
  // applied. Memory refused to it abandons it alike, and is told
  // (memory_refused).
  template <class Compute, class Apply>
  void start(std::size_t bytes, Compute compute, Apply apply) {
    using result = std::invoke_result_t<Compute&, work_watch*>;
    auto made = std::make_shared<std::optional<result>>();
    start_job(
        bytes,
        [compute = std::move(compute), made](work_watch* watch) mutable {
          made->emplace(compute(watch));
        },
        [apply = std::move(apply), made]() mutable { apply(std::move(**made)); });
  }

  // Whether work computes on a worker now, and whether neither work nor an
  // action waits to run.
  bool under_way() const { return job_ != nullptr; }
  bool idle() const { return job_ == nullptr && waiting_.empty(); }

  // Stops the work under way: nothing of it is applied, and the actions that
  // waited for it do not run.
  void stop();

  // For tests: the bytes from which work goes to a worker, and what a worker
  // does before its work (it waits for a latch the test opens).
  void set_threshold_for_tests(std::size_t bytes) { threshold_ = bytes; }
  void set_hold_for_tests(std::function<void()> hold) { hold_ = std::move(hold); }
  // For tests: how long work runs before it shows its progress and how often
  // it shows it then, and the fraction past which every work stops as if Esc
  // were pressed then.
  void set_progress_timing_for_tests(int after_ms, int every_ms) {
    shown_after_ms_ = after_ms;
    shown_every_ms_ = every_ms;
  }
  void set_stop_past_for_tests(double fraction) { stop_past_ = fraction; }

 signals:
  // Work was applied, or ended without, and the actions after it have run or
  // wait for more: what a test waits for.
  void progressed();
  // How far the work under way has come, from 0 to 1000, while it has run
  // long enough to show it; 0 once it ends, however it ends.
  void progress(int permille);
  // Work abandoned because memory for it was refused: no field has changed.
  void memory_refused();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  struct job;
  struct link;  // what a worker and this object share
  enum class ending { applied, stopped, memory_refused };

  void start_job(std::size_t bytes, std::function<void(work_watch*)> compute,
                 std::function<void()> apply);
  void finish(ending how);
  void run_waiting();

  InputGate gate_;
  std::shared_ptr<link> link_;
  std::unique_ptr<job> job_;
  std::thread worker_;  // the last one, joined before the next starts
  std::deque<std::function<void()>> waiting_;
  bool running_actions_ = false;
  QBasicTimer progress_timer_;
  QElapsedTimer job_clock_;
  std::size_t threshold_ = worth_a_thread;
  std::function<void()> hold_;
  int shown_after_ms_ = shown_after_ms;
  int shown_every_ms_ = shown_every_ms;
  double stop_past_ = 2;  // never
};

}  // namespace mosuo
