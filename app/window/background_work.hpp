// The window's work, one piece at a time: a command, the normalisation of
// text ① or a load that may take longer than a frame computes on a thread of
// its own, while the window keeps painting and answering the desktop, and
// its result is applied on the user-interface thread. Meanwhile the window
// refuses new input (input_gate.hpp), and a handler reached all the same (a
// button's release, a screen reader's action) waits its turn: actions run in
// the order they came, each after the work before it has written its field.
#pragma once

#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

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

  // Runs `action` now, or after the actions and the work before it.
  void when_idle(std::function<void()> action);

  // Runs `compute` on `bytes` of input and then `apply` with its result, on
  // this thread once no other work is under way. `compute` owns what it
  // reads: it runs away from this thread when `bytes` are many, and what it
  // captured is freed there too.
  template <class Compute, class Apply>
  void start(std::size_t bytes, Compute compute, Apply apply) {
    using result = std::invoke_result_t<Compute&>;
    auto made = std::make_shared<std::optional<result>>();
    start_job(
        bytes, [compute = std::move(compute), made]() mutable { made->emplace(compute()); },
        [apply = std::move(apply), made]() mutable { apply(std::move(**made)); });
  }

  // Whether work computes on a worker now.
  bool under_way() const { return job_ != nullptr; }

  // Waits, the window painting, until the work under way has been applied,
  // and outside any action until the actions waiting have run too. False
  // when the program is ending meanwhile: then nothing more runs.
  bool wait();

  // For tests: the bytes from which work goes to a worker, and what a worker
  // does before its work (it waits for a latch the test opens).
  void set_threshold_for_tests(std::size_t bytes) { threshold_ = bytes; }
  void set_hold_for_tests(std::function<void()> hold) { hold_ = std::move(hold); }

 signals:
  // Work was applied and the actions after it have run or wait for more.
  void progressed();

 private:
  struct job;
  struct link;  // what a worker and this object share

  void start_job(std::size_t bytes, std::function<void()> compute, std::function<void()> apply);
  void finish();
  void run_waiting();

  InputGate gate_;
  std::shared_ptr<link> link_;
  std::unique_ptr<job> job_;
  std::thread worker_;  // the last one, joined before the next starts
  std::deque<std::function<void()>> waiting_;
  bool running_actions_ = false;
  bool ending_ = false;
  std::size_t threshold_ = worth_a_thread;
  std::function<void()> hold_;
};

}  // namespace mosuo
