// The walk through a text's line breaks and the hash of each line it finds,
// for the removal of repeated lines, on one thread or on each part of a text
// split over the pool's threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/kernels.hpp"
#include "text/line_hash.hpp"
#include "text/text.hpp"
#include "text/work_watch.hpp"

namespace mosuo {

// Kept bytes are handed over in pieces of at least this many, or fewer where
// a repeated line ends them: the sink's writing is spread over the walk and
// its looks at the watch.
inline constexpr std::size_t handed_over_at_least = 16 * work_watch::step;

// Kept runs shorter than this are gathered before they are handed over
// (gathered_pieces.hpp): where every other short line goes, the runs between
// are a line long, and a call of the sink for each cost more than deciding
// the line.
inline constexpr std::size_t kept_run_passed_from = 512;

// The part of a text that a call of the line break walk passed, from its
// start, as the folded comparison reads it (empty unless asked for).
struct folded_part {
  std::size_t start;
  text_view bytes;
};

// Calls `visit` with the place of every line break whose CR lies from `from`
// (a character boundary) up to `to`: a CR LF pair whose CR starts a
// character, so that the LF after it starts one too; with the end of the
// last second byte below 0x80 met since `from`, which a line from there
// reaches only if it has such a second byte; and with the part that holds
// the break, folded into `folded` unless it is null. Returns that end for
// the line after the last break. `progress` is told of every step.
template <typename Progress, typename Visit>
std::size_t for_each_line_break(text_view text, std::size_t from, std::size_t to, char* folded,
                                Progress& progress, Visit&& visit) {
  const auto find = active_kernels().find_line_breaks;
  line_break_walk walk{.at = from};
  line_break breaks[line_breaks_at_once];
  std::size_t reported = from, low_second_bytes_end = 0;
  while (walk.at < to) {
    if (walk.at - reported >= work_watch::step) {
      progress.passed(walk.at - reported);
      reported = walk.at;
    }
    const std::size_t start = walk.at;
    const std::size_t found = find(text, walk, breaks, folded);
    const folded_part part{start, folded ? text_view(folded, walk.at - start) : text_view()};
    for (std::size_t k = 0; k < found && breaks[k].cr < to; ++k) {
      visit(breaks[k].cr, breaks[k].low_second_bytes_end, part);
      low_second_bytes_end = breaks[k].low_second_bytes_end;
    }
    if (walk.at <= to) low_second_bytes_end = walk.low_second_bytes_end;
  }
  return low_second_bytes_end;
}

// The hash of the line from `start` to `end` of `source` that the walk
// found in `part`. Ignoring case, a line within the part is hashed from the
// part's folded bytes as they are, which is how the folded hash reads it.
template <bool Folded>
std::uint64_t hash_of_line(text_view source, std::size_t start, std::size_t end,
                           std::size_t low_second_bytes_end, const folded_part& part) {
  return Folded && start >= part.start
             ? line_hash::hash<false>(part.bytes, start - part.start, end - start)
             : line_hash::hash<Folded>(source, start, end - start, low_second_bytes_end > start);
}

}  // namespace mosuo
