#include "model/write_mapping.hpp"

#include <algorithm>

namespace mosuo::field {

selection map_through_write(const text_ref& before, const text_ref& after, selection kept) {
  const piece_buffer& old = before.bytes;
  const piece_buffer& now = after.bytes;
  const std::int64_t old_size = old.size();
  const std::int64_t new_size = now.size();
  const std::int64_t shorter = std::min(old_size, new_size);
  std::int64_t prefix = 0;
  while (prefix < shorter && old[prefix] == now[prefix]) ++prefix;
  std::int64_t suffix = 0;
  while (suffix < shorter - prefix && old[old_size - 1 - suffix] == now[new_size - 1 - suffix])
    ++suffix;
  prefix = boundary_at_or_before(before, prefix);
  const auto place = [&](std::int64_t at) {
    if (at <= prefix) return at;
    if (at >= old_size - suffix) return at + new_size - old_size;
    std::int64_t steps = 0;
    for (std::int64_t from = prefix; from < at; from = next_step(before, from)) ++steps;
    std::int64_t moved = prefix;
    for (; steps > 0 && moved < new_size - suffix; --steps) moved = next_step(after, moved);
    return moved;
  };
  return {place(kept.anchor), place(kept.caret)};
}

}  // namespace mosuo::field
