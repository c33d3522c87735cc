// What is known of the lines past the frontier: the queries, which answer
// from it, and the explicit step that wraps more where a caller needs it, on
// from the frontier or as an island, numbered by the estimate.
#include <algorithm>
#include <limits>

#include "model/wrap_index.hpp"

namespace mosuo::field {
namespace {

// A place asked for this close past the frontier is reached by wrapping on
// from the frontier; a place further on gets an island.
constexpr std::int64_t near_frontier = 256 * 1024;
// An island starts after a line feed this close before its place if there
// is one, and holds this many lines past the place: a few screens.
constexpr std::int64_t island_reach = 64 * 1024;
constexpr std::int64_t island_lines_after = 256;

}  // namespace

// A line is known where both its start and its end are: the frontier and an
// island's next line start where nothing is known yet of their ends.
bool wrap_index::knows_line(std::int64_t line) const {
  if (complete() || line < exact_.starts.count()) return true;
  return island_ && line >= island_first_ && line < island_first_ + island_->starts.count();
}

bool wrap_index::knows_place(std::int64_t at) const {
  if (complete() || at < exact_.next) return true;
  return island_ && at >= island_->starts.at(0) && (island_->ends_text || at < island_->next);
}

std::int64_t wrap_index::line_start(std::int64_t line) const {
  if (line < exact_.starts.count()) return exact_.starts.at(line);
  if (complete()) return bytes_->size();
  if (line == exact_.starts.count()) return exact_.next;
  if (const auto start = island_start(line)) return *start;
  if (!island_ || line < island_first_) return exact_.next;
  return island_->ends_text ? bytes_->size() : island_->next;
}

std::int64_t wrap_index::line_of(std::int64_t at) const {
  if (complete() || at < exact_.next) return exact_.starts.find(at);
  if (at == exact_.next) return exact_.starts.count();
  if (const auto line = island_line(at)) return *line;
  if (island_ && at > island_->next) {
    const std::int64_t after = island_first_ + island_->starts.count();
    return std::min(count_ - 1, after + estimated_lines(island_->next, at) - 1);
  }
  const std::int64_t last_before = island_ ? island_first_ - 1 : count_ - 1;
  return std::min(last_before, exact_.starts.count() + estimated_lines(exact_.next, at) - 1);
}

std::optional<std::int64_t> wrap_index::island_start(std::int64_t line) const {
  if (!island_ || line < island_first_) return std::nullopt;
  const std::int64_t held = island_->starts.count();
  if (line < island_first_ + held) return island_->starts.at(line - island_first_);
  if (line == island_first_ + held && !island_->ends_text) return island_->next;
  return std::nullopt;
}

std::optional<std::int64_t> wrap_index::island_line(std::int64_t at) const {
  if (!island_ || at < island_->starts.at(0)) return std::nullopt;
  if (!island_->ends_text && at >= island_->next) {
    if (at > island_->next) return std::nullopt;
    return island_first_ + island_->starts.count();
  }
  return island_first_ + island_->starts.find(at);
}

std::int64_t wrap_index::estimated_place(std::int64_t line) const {
  const std::int64_t known = exact_.starts.count();
  const std::int64_t frontier = exact_.next;
  const std::int64_t size = bytes_->size();
  const std::int64_t place =
      frontier + (size - frontier) * (line - known) / std::max<std::int64_t>(1, count_ - known);
  return std::clamp(place, frontier, size);
}

void wrap_index::wrap_line(std::int64_t line) {
  if (line < 0 || line >= line_count() || knows_line(line)) return;
  const std::int64_t place = estimated_place(line);
  if (place < exact_.next + near_frontier) {
    extend_exact(place + near_frontier, line + 1);
    if (line <= exact_.starts.count() || complete()) return;
  }
  if (island_ && !island_->ends_text && line >= island_first_ &&
      line <= island_first_ + island_->starts.count() + island_lines_after) {
    while (!island_->ends_text && line >= island_first_ + island_->starts.count()) grow(*island_);
    renumber();
    if (island_start(line)) return;
  }
  wrap_island(place, line);
}

void wrap_index::wrap_place(std::int64_t at) {
  if (knows_place(at)) return;
  if (at < exact_.next + near_frontier)
    extend_exact(at, std::numeric_limits<std::int64_t>::max());
  else
    wrap_island(at, std::nullopt);
}

// A line feed before the place gives an island the lines the whole text has
// there; any other byte that cannot lead a pair (never a CR before its LF)
// at least starts it at a character boundary. A long run of lead bytes is
// searched through to the frontier.
std::int64_t wrap_index::island_restart(std::int64_t at, std::int64_t reach) const {
  const piece_buffer& bytes = *bytes_;
  const std::int64_t frontier = exact_.next;
  const std::int64_t low = std::max(frontier, at - reach);
  for (std::int64_t p = at; p > low; --p)
    if (bytes[p - 1] == '\n') return p;
  for (std::int64_t p = at; p > frontier; --p) {
    const unsigned char before = bytes[p - 1];
    if (!may_lead(before) && !(before == '\r' && p < bytes.size() && bytes[p] == '\n')) return p;
  }
  return frontier;
}

// An island asked for a line it does not reach back to (one that ends the
// text, numbered from the last line) starts again further back.
void wrap_index::wrap_island(std::int64_t at, std::optional<std::int64_t> line) {
  for (std::int64_t reach = island_reach;; reach *= 4) {
    const std::int64_t restart = island_restart(at, reach);
    if (restart < exact_.next + near_frontier) {
      extend_exact(at + near_frontier, line ? *line + 1 : std::numeric_limits<std::int64_t>::max());
      if (!line || *line <= exact_.starts.count() || complete()) return;
      at = exact_.next;  // the line lies further on than its estimated place
      continue;
    }
    island_ = line_run{.starts = {}, .next = restart};
    line_run& island = *island_;
    while (!island.ends_text && island.next <= at) grow(island);
    for (std::int64_t more = 0; more < island_lines_after && !island.ends_text; ++more)
      grow(island);
    renumber();
    if (line) {
      while (!island.ends_text && *line >= island_first_ + island.starts.count()) grow(island);
      renumber();
      if (*line < island_first_) {
        at = std::max(exact_.next, restart - reach);
        continue;
      }
    }
    return;
  }
}

// Bytes per line as before the frontier: at least one line between two
// places, one more for each line's worth of bytes.
std::int64_t wrap_index::estimated_lines(std::int64_t from, std::int64_t to) const {
  const std::int64_t per_line = std::max<std::int64_t>(1, exact_.next / exact_.starts.count());
  return std::max<std::int64_t>(1, (to - from + per_line - 1) / per_line);
}

// The island's numbers from the estimate, or from the end when it reaches
// the text's end.
void wrap_index::renumber() {
  if (complete()) return;
  const std::int64_t size = bytes_->size();
  const std::int64_t known = exact_.starts.count();
  const std::int64_t frontier = exact_.next;
  const std::int64_t estimate = known + estimated_lines(frontier, size);
  if (!island_) {
    count_ = estimate;
    return;
  }
  const std::int64_t held = island_->starts.count();
  if (island_->ends_text) {
    island_first_ = std::max(known + 1, estimate - held);
    count_ = island_first_ + held;
  } else {
    island_first_ = known + estimated_lines(frontier, island_->starts.at(0));
    count_ = island_first_ + held + estimated_lines(island_->next, size);
  }
}

std::int64_t wrap_index::memory() const {
  return exact_.starts.memory() + (island_ ? island_->starts.memory() : 0);
}

}  // namespace mosuo::field
