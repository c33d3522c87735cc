// Repeated lines on several threads, as a pipeline through a ring of batches
// of lines small enough to stay in the caches. The calling thread walks the
// text, hashes its lines into the ring, and hands over the text but the lines
// decided repeated, batch by batch, in order. Each other thread takes the
// lines of one share of the hashes and decides them in the text's order
// against a table of its own: equal lines hash alike, so a line's first copy
// is in the same share as the line, and was met there before it. Walking and
// hashing, and the table's reads from far away, then take a core each.
#include "text/lines_on_threads.hpp"

#include <algorithm>  // min
#include <atomic>
#include <cstdint>
#include <memory>  // unique_ptr
#include <vector>

#include "text/gathered_pieces.hpp"
#include "text/line_set.hpp"
#include "text/line_walk.hpp"
#include "text/scan.hpp"  // boundary_tracker
#include "text/work_pool.hpp"

namespace mosuo {
namespace {

// A line the walk found, not empty: its place and its hash. A deciding
// thread marks a repeated line in its length's top bit; it writes only the
// lengths of its own share and reads the others' hashes alone.
struct line_record {
  std::uint64_t hash;
  std::size_t start, length;
};
constexpr std::size_t repeats = std::size_t{1} << 63;

// The share of the hashes a line belongs to, from bits that the table's
// choice of a bucket (the highest) does not read.
std::size_t share_of(std::uint64_t hash, std::size_t shares) {
  return static_cast<std::size_t>((hash & 0xFFFFFFFF) * shares >> 32);
}

// Lines are passed on a batch at a time; the ring holds a few, 400 KB.
constexpr std::size_t batch_lines = 1024;
constexpr std::size_t ring_batches = 16;
struct batch {
  line_record lines[batch_lines];
  std::size_t count;
};

// The threads' meeting place. Each count only grows. A wait looks again at
// every change, which `events` counts: a change to any of them tells it.
struct pipeline {
  std::atomic<std::size_t> filled{0};          // batches the walk has filled
  std::atomic<bool> walked{false};             // all of them are filled
  std::atomic<bool> abandoned{false};          // the calling thread has left
  std::unique_ptr<std::atomic<std::size_t>[]> decided;  // batches each share has decided
  std::atomic<std::uint64_t> events{0};

  void tell() {
    events.fetch_add(1, std::memory_order_acq_rel);
    events.notify_all();
  }
  // Waits until `ready()`; false where the work is abandoned first.
  template <typename Ready>
  bool wait_until(Ready ready) {
    for (;;) {
      const std::uint64_t seen = events.load(std::memory_order_acquire);
      if (ready()) return true;
      if (abandoned.load(std::memory_order_acquire)) return false;
      events.wait(seen, std::memory_order_acquire);
    }
  }
};

// On the way out of the calling thread's part, however it leaves (a stop
// throws from the walk), the other threads are let go.
struct abandon_on_exit {
  pipeline& p;
  ~abandon_on_exit() {
    p.abandoned.store(true, std::memory_order_release);
    p.tell();
  }
};

// Decides the lines of one share, batch by batch as the walk fills them: a
// line's bucket is fetched, `ahead` lines later the earlier line it names,
// `ahead` lines later again the line is decided (line_set.hpp).
void decide_share(pipeline& p, batch* ring, line_set& earlier, std::size_t share,
                  std::size_t shares) {
  constexpr std::size_t ahead = 16, queued_most = 2 * ahead;
  line_record* queue[queued_most];
  for (std::size_t b = 0;; ++b) {
    if (!p.wait_until([&] {
          return p.filled.load(std::memory_order_acquire) > b ||
                 p.walked.load(std::memory_order_acquire);
        })) {
      return;
    }
    // the walk stores `walked` after its last batch
    if (p.filled.load(std::memory_order_acquire) <= b) return;
    batch& lines = ring[b % ring_batches];
    std::size_t queued = 0, decided = 0;
    auto decide = [&](line_record* line) {
      if (!earlier.insert(line->start, line->length, line->hash)) line->length |= repeats;
    };
    for (std::size_t i = 0; i < lines.count; ++i) {
      line_record* line = &lines.lines[i];
      if (share_of(line->hash, shares) != share) continue;
      if (queued >= ahead) {
        const line_record* fetched = queue[(queued - ahead) % queued_most];
        earlier.prefetch_match(fetched->hash, fetched->length);
      }
      if (queued == decided + queued_most) decide(queue[decided++ % queued_most]);
      earlier.prefetch(line->hash);
      queue[queued++ % queued_most] = line;
    }
    while (decided < queued) decide(queue[decided++ % queued_most]);
    p.decided[share].store(b + 1, std::memory_order_release);
    p.tell();
  }
}

// The calling thread's part: the walk into the ring, and the hand-over of
// each batch that every share has decided.
template <bool Folded>
void walk_and_hand_over(text_view source, pipeline& p, batch* ring, std::size_t shares,
                        const piece_sink& piece, work_watch* watch) {
  abandon_on_exit letting_go{p};
  work_watch::part progress(watch, 1.0, source.size());
  gathered_pieces kept(piece, kept_run_passed_from);
  std::size_t kept_from = 0, handed = 0, filling = 0;
  auto decided_by_all = [&] {
    std::size_t least = p.filled.load(std::memory_order_relaxed);
    for (std::size_t s = 0; s < shares; ++s)
      least = std::min(least, p.decided[s].load(std::memory_order_acquire));
    return least;
  };
  auto hand_over = [&](std::size_t up_to) {
    for (; handed < up_to; ++handed) {
      const batch& lines = ring[handed % ring_batches];
      for (std::size_t i = 0; i < lines.count; ++i) {
        const line_record& line = lines.lines[i];
        if (line.length & repeats) {
          if (line.start > kept_from) kept.add(source.substr(kept_from, line.start - kept_from));
          kept_from = line.start + (line.length & ~repeats);
        } else if (const std::size_t end = line.start + line.length;
                   end - kept_from >= handed_over_at_least) {
          kept.add(source.substr(kept_from, end - kept_from));
          kept_from = end;
        }
      }
    }
  };
  // waits for every share to decide batch `b`, handing over what they have
  auto wait_decided = [&](std::size_t b) {
    p.wait_until([&] { return decided_by_all() > b; });
    hand_over(decided_by_all());
  };
  auto publish = [&] {
    p.filled.store(++filling, std::memory_order_release);
    p.tell();
    hand_over(decided_by_all());
  };
  batch* current = &ring[0];
  current->count = 0;
  auto add = [&](const line_record& line) {
    if (current->count == batch_lines) {
      publish();
      if (filling >= ring_batches) wait_decided(filling - ring_batches);
      current = &ring[filling % ring_batches];
      current->count = 0;
    }
    current->lines[current->count++] = line;
  };
  char folded[line_break_part_bytes];
  std::size_t line_start = 0;
  const std::size_t low_second_bytes_end = for_each_line_break(
      source, 0, source.size(), Folded ? folded : nullptr, progress,
      [&](std::size_t cr, std::size_t low_end, const folded_part& part) {
        if (line_start < cr) {
          add({hash_of_line<Folded>(source, line_start, cr, low_end, part), line_start,
               cr - line_start});
        }
        line_start = cr + 2;
      });
  // A last line that ends in a lone lead byte equals no earlier line, which
  // would have taken the CR after it as that byte's second.
  if (const text_view last = source.substr(line_start);
      !last.empty() && scan::boundary_tracker(last, 0).at(last.size())) {
    add({line_hash::hash<Folded>(source, line_start, last.size(),
                                 low_second_bytes_end > line_start),
         line_start, last.size()});
  }
  publish();
  p.walked.store(true, std::memory_order_release);
  p.tell();
  wait_decided(filling - 1);
  if (kept_from < source.size()) kept.add(source.substr(kept_from));
  kept.flush();
}

template <bool Folded>
bool keep_first(text_view source, std::size_t most_lines, const piece_sink& piece,
                work_watch* watch) {
  const std::size_t shares = std::min(thread_count() - 1, most_deciding_threads);
  if (shares == 0) return false;
  // everything taken here: the pool never allocates
  std::vector<std::unique_ptr<line_set>> tables(shares);
  for (auto& table : tables) {
    table = std::make_unique<line_set>(
        source, Folded ? case_sense::ascii_folded : case_sense::exact, most_lines);
  }
  const std::unique_ptr<batch[]> ring(new batch[ring_batches]);
  pipeline p;
  p.decided.reset(new std::atomic<std::size_t>[shares]);
  for (std::size_t s = 0; s < shares; ++s) p.decided[s].store(0);
  return run_beside(1 + shares, [&](std::size_t part) {
    if (part == 0) {
      walk_and_hand_over<Folded>(source, p, ring.get(), shares, piece, watch);
    } else {
      decide_share(p, ring.get(), *tables[part - 1], part - 1, shares);
    }
  });
}

}  // namespace

bool keep_first_lines_beside(text_view source, case_sense sense, std::size_t most_lines,
                             const piece_sink& piece, work_watch* watch) {
  return sense == case_sense::ascii_folded ? keep_first<true>(source, most_lines, piece, watch)
                                           : keep_first<false>(source, most_lines, piece, watch);
}

}  // namespace mosuo
