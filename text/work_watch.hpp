// How far a long piece of work has come, and a way to stop it. The work is a
// tree of parts, each a share of the part it lies in, done over its bytes:
// the core's long loops tell their part the bytes they have read once per
// step of some kilobytes, and stop there, throwing work_stopped, once another
// thread has asked the watch to stop. That thread reads the fraction done.
// A loop without a watch (a null one) reports nothing and never stops.
#pragma once

#include <algorithm>  // min
#include <atomic>
#include <cstddef>

namespace mosuo {

// Thrown where a watched loop meets a request to stop: what the work made so
// far is dropped on the way out, and nothing of it is written anywhere.
struct work_stopped {};

class work_watch {
 public:
  // The bytes a loop passes between two looks at its watch, where its own
  // steps are not that small already: a look costs little beside them, and
  // a stop is met within a fraction of a millisecond.
  static constexpr std::size_t step = 64 * 1024;

  // From any thread.
  void request_stop() { stop_requested_.store(true, std::memory_order_relaxed); }
  // The work asks itself to stop once its fraction done passes `fraction`:
  // a stop in the middle of a command, for the tests.
  void request_stop_past(double fraction) { stop_past_ = fraction; }
  bool stop_requested() const { return stop_requested_.load(std::memory_order_relaxed); }
  // From 0 to 1, never falling.
  double fraction() const { return fraction_.load(std::memory_order_relaxed); }

  class shared_part;

  // A part of the work, on the working thread: `share` of the part around it
  // (of the whole work for the first), from where that part has come to, and
  // done as `bytes` bytes are passed. The part around it goes on from this
  // one's end once it ends.
  class part {
   public:
    part(work_watch* watch, double share, std::size_t bytes);
    ~part();
    part(const part&) = delete;
    part& operator=(const part&) = delete;

    // `bytes` more of the part's bytes passed; throws work_stopped when the
    // work was asked to stop.
    void passed(std::size_t bytes) {
      if (watch_ == nullptr) return;
      done_ += bytes;
      watch_->publish(reached_at(done_));
      if (watch_->stop_requested()) throw work_stopped{};
    }
    // Throws work_stopped when the work was asked to stop; for a step that
    // passes no bytes of its own.
    void check() const {
      if (watch_ != nullptr && watch_->stop_requested()) throw work_stopped{};
    }

   private:
    friend class work_watch;
    friend class shared_part;
    double reached_at(std::size_t done) const {
      return begin_ + (end_ - begin_) * std::min(1.0, static_cast<double>(done) / bytes_);
    }

    work_watch* watch_;
    part* outer_;
    double begin_, end_;
    double reached_;  // where the parts inside it have come to
    std::size_t bytes_, done_ = 0;
  };

  // A part whose bytes the threads of a command split over the pool pass
  // at once: made and ended on the calling thread, like a part, and told
  // from any of them. A thread that meets a stop throws work_stopped on its
  // own; the pool throws it again on the calling thread.
  class shared_part {
   public:
    shared_part(work_watch* watch, double share, std::size_t bytes) : part_(watch, share, bytes) {}

    void passed(std::size_t bytes) {
      if (part_.watch_ == nullptr) return;
      const std::size_t done = done_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
      part_.watch_->publish(part_.reached_at(done));
      if (part_.watch_->stop_requested()) throw work_stopped{};
    }
    void check() const { part_.check(); }

   private:
    part part_;
    std::atomic<std::size_t> done_{0};
  };

 private:
  // From any thread: the fraction only ever grows.
  void publish(double fraction) {
    double seen = fraction_.load(std::memory_order_relaxed);
    do {
      if (fraction <= seen) return;
    } while (!fraction_.compare_exchange_weak(seen, fraction, std::memory_order_relaxed));
    if (fraction > stop_past_) request_stop();
  }

  std::atomic<bool> stop_requested_{false};
  std::atomic<double> fraction_{0};
  double stop_past_ = 2;  // never, unless a test asks
  part* innermost_ = nullptr;  // the working thread's
};

}  // namespace mosuo
