// A text converted on every thread of the pool a chunk at a time and joined
// in order. Each thread converts the next chunk not yet taken into a room of
// its own, small enough to stay in its cache, then waits for the chunk before
// to be placed, places its own after it and copies it there: the chunks are
// taken in order, so the one waited for is always in a live thread's hands,
// and a thread that meets a stop does so only after it has placed its chunk.
// The result is written once, as by one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>  // memcpy
#include <memory>   // unique_ptr
#include <utility>  // move
#include <vector>

#include "text/text.hpp"
#include "text/work_pool.hpp"
#include "text/work_watch.hpp"
#include "text/written_text.hpp"

namespace mosuo {

// What a chunk's conversion gives: the end of what it wrote, and whether the
// text ended within it, so that no later chunk writes anything.
struct converted_chunk {
  char* end;
  bool ends_text = false;
};

// Converts the chunks of `source` between `cuts` (from 0 to the source's
// size) on the pool's threads: `convert(k, chunk, out)` writes chunk k's
// conversion at `out`, which has room for `room` bytes, and returns a
// converted_chunk. The joined result has at most `capacity` bytes. A watch is
// told of each chunk and may stop the work after any.
template <typename Convert>
text join_in_order(text_view source, const std::vector<std::size_t>& cuts, std::size_t room,
                   std::size_t capacity, Convert&& convert, work_watch* watch) {
  const std::size_t chunks = cuts.size() - 1;
  const std::size_t threads = std::min(thread_count(), chunks);
  work_watch::shared_part progress(watch, 1.0, source.size());
  text_writer out(capacity);
  std::vector<std::unique_ptr<char[]>> rooms(threads);  // taken here: the pool never allocates
  for (auto& r : rooms) r.reset(new char[room]);
  std::atomic<std::size_t> next{0}, placed{0};  // the chunk to take, the chunks placed
  bool ended = false;                           // read and written by the chunk being placed
  run_parts(threads, [&](std::size_t part) {
    char* const mine = rooms[part].get();
    for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
      const text_view chunk = source.substr(cuts[k], cuts[k + 1] - cuts[k]);
      const converted_chunk converted = convert(k, chunk, mine);
      for (std::size_t seen; (seen = placed.load(std::memory_order_acquire)) != k;)
        placed.wait(seen, std::memory_order_acquire);
      const std::size_t length = ended ? 0 : static_cast<std::size_t>(converted.end - mine);
      ended = ended || converted.ends_text;
      char* const at = out.room(length);
      out.written_to(at + length);
      placed.store(k + 1, std::memory_order_release);
      placed.notify_all();
      std::memcpy(at, mine, length);
      progress.passed(chunk.size());
    }
  });
  return std::move(out).finish();
}

// Cuts at character boundaries about every `chunk_bytes` bytes of `source`,
// from 0 to its size: a cut is moved back past a lead byte whose second byte
// lies beyond it.
std::vector<std::size_t> character_cuts(text_view source, std::size_t chunk_bytes);

}  // namespace mosuo
