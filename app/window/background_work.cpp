#include "window/background_work.hpp"

#include <pthread.h>  // pthread_setname_np: the worker is named in the process's threads

#include <QTimerEvent>
#include <mutex>
#include <new>  // bad_alloc
#include <optional>

#include "model/background_wrap.hpp"
#include "support/fatal_policy.hpp"
#include "support/thread_priority.hpp"

namespace mosuo {

struct BackgroundWork::job {
  job(std::function<void()> applied, std::shared_ptr<work_watch> watched)
      : apply(std::move(applied)), watch(std::move(watched)) {}

  std::function<void()> apply;
  std::shared_ptr<work_watch> watch;
  // The fields' wrapping waits while work the user waits for computes.
  std::optional<field::background_wrap::pause> wrapping_waits{std::in_place};
};

// A worker tells the object of its end through this; the object empties it
// when it goes, so that a worker which outlives the window touches nothing
// of it.
struct BackgroundWork::link {
  std::mutex mutex;
  BackgroundWork* owner = nullptr;
};

BackgroundWork::BackgroundWork(QWidget& window)
    : gate_(window, [this] { stop(); }), link_(std::make_shared<link>()) {
  link_->owner = this;
}

BackgroundWork::~BackgroundWork() {
  {
    const std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
  }
  if (!worker_.joinable()) return;
  if (job_ != nullptr) {
    job_->watch->request_stop();
    worker_.detach();  // it frees what it owns when it ends, if the process lasts that long
  } else {
    worker_.join();
  }
}

void BackgroundWork::when_idle(std::function<void()> action) {
  waiting_.push_back(std::move(action));
  run_waiting();
}

void BackgroundWork::start_job(std::size_t bytes, std::function<void(work_watch*)> compute,
                               std::function<void()> apply) {
  if (job_ != nullptr) {  // started by an action after work it started itself
    waiting_.push_front([this, bytes, compute = std::move(compute), apply = std::move(apply)] {
      start_job(bytes, compute, apply);
    });
    return;
  }
  if (bytes < threshold_) {
    compute(nullptr);
    compute = nullptr;  // what it read goes before its result moves in
    apply();
    return;
  }
  auto watch = std::make_shared<work_watch>();
  watch->request_stop_past(stop_past_);
  job_ = std::make_unique<job>(std::move(apply), watch);
  gate_.close();
  job_clock_.start();
  progress_timer_.start(shown_every_ms_, this);
  worker_ = std::thread([link = link_, compute = std::move(compute), hold = hold_,
                         watch = std::move(watch)]() mutable {
    pthread_setname_np(pthread_self(), "mosuo-work");
    lower_this_threads_priority();
    ending how = ending::applied;
    {
      // memory refused to the work abandons the work, not the program
      const refused_memory_throws abandoned_whole;
      try {
        if (hold) hold();
        compute(watch.get());
        // work asked to stop that ended before it looked is not applied either
        if (watch->stop_requested()) how = ending::stopped;
      } catch (const work_stopped&) {
        how = ending::stopped;
      } catch (const std::bad_alloc&) {
        how = ending::memory_refused;
      }
      compute = nullptr;  // what it read is freed here, not on the user-interface thread
    }
    const std::lock_guard lock(link->mutex);
    if (link->owner != nullptr)
      QMetaObject::invokeMethod(
          link->owner, [owner = link->owner, how] { owner->finish(how); }, Qt::QueuedConnection);
  });
}

void BackgroundWork::stop() {
  if (job_ != nullptr) job_->watch->request_stop();
}

void BackgroundWork::timerEvent(QTimerEvent* event) {
  if (event->timerId() != progress_timer_.timerId()) return QObject::timerEvent(event);
  if (job_ == nullptr || job_clock_.elapsed() < shown_after_ms_) return;
  emit progress(static_cast<int>(job_->watch->fraction() * 1000));
}

// The work's result is written before anything that waited for it runs; an
// action that waits for work it started itself (a box that normalises text ①
// first) goes on as soon as that work is applied. Work that ended without its
// result takes the actions that waited for it along.
void BackgroundWork::finish(ending how) {
  worker_.join();  // it has only to return
  const std::unique_ptr<job> done = std::move(job_);
  done->wrapping_waits.reset();  // the lines of a result are wrapped as soon as it is written
  progress_timer_.stop();
  if (how == ending::applied) {
    const bool inside_action = std::exchange(running_actions_, true);
    done->apply();  // still busy: writing a large text takes its time
    running_actions_ = inside_action;
  } else {
    waiting_.clear();
  }
  emit progress(0);
  gate_.open();
  if (how == ending::memory_refused) emit memory_refused();
  run_waiting();
  emit progressed();
}

void BackgroundWork::run_waiting() {
  if (running_actions_) return;  // the one running them goes on after its action
  running_actions_ = true;
  while (job_ == nullptr && !waiting_.empty()) {
    const std::function<void()> next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
  }
  running_actions_ = false;
}

}  // namespace mosuo
