/*
 * Maps both ends of a selection from a field's old bytes to its new bytes when a whole new value
 * replaces the text. It measures the bytes the two values share at their start and at their end,
 * one piece of each buffer at a time, then pulls the shared start back with boundary_at_or_before.
 * The lambda in map_through_write places each end: ends in the shared start or shared end are
 * moved by arithmetic, and ends in the changed middle by counting character steps.
 */
#include "model/write_mapping.hpp"

#include <algorithm>
#include <cstring>  // memcmp

namespace mosuo::field {
namespace {

// How many bytes two runs share at their start, or at their end: compared a
// stretch at a time with memcmp, which is many times faster than a byte loop.
constexpr std::size_t stretch = 4096;

// Compares whole stretches first, then byte by byte from where a stretch differed. For example,
// with 6000 bytes of which the first 5000 match, the memcmp loop stops at 4096 and the byte loop
// ends at 5000.
std::size_t shared_start(std::string_view a, std::string_view b) {
  const std::size_t length = std::min(a.size(), b.size());
  std::size_t same = 0;
  while (same + stretch <= length && std::memcmp(a.data() + same, b.data() + same, stretch) == 0)
    same += stretch;
  while (same < length && a[same] == b[same]) ++same;
  return same;
}

// Mirrors shared_start, comparing stretches that end `same` bytes before the end of each run.
std::size_t shared_end(std::string_view a, std::string_view b) {
  const std::size_t length = std::min(a.size(), b.size());
  std::size_t same = 0;
  while (same + stretch <= length &&
         std::memcmp(a.data() + a.size() - same - stretch, b.data() + b.size() - same - stretch,
                     stretch) == 0)
    same += stretch;
  while (same < length && a[a.size() - 1 - same] == b[b.size() - 1 - same]) ++same;
  return same;
}

// The bytes two texts share at their start, at most `limit`, piece by piece.
std::int64_t shared_prefix(const piece_buffer& a, const piece_buffer& b, std::int64_t limit) {
  std::int64_t same = 0;
  while (same < limit) {
    std::string_view left = a.piece_at(same);
    std::string_view right = b.piece_at(same);
    // A run stops at the shorter piece or at `limit`, so the next pass asks both buffers for
    // pieces from the first byte not yet compared. A run shorter than `length` means a difference
    // was found.
    const auto length = static_cast<std::size_t>(
        std::min({static_cast<std::int64_t>(std::min(left.size(), right.size())), limit - same}));
    const std::size_t run = shared_start(left.substr(0, length), right.substr(0, length));
    same += static_cast<std::int64_t>(run);
    if (run < length) break;
  }
  return same;
}

std::int64_t shared_suffix(const piece_buffer& a, const piece_buffer& b, std::int64_t limit) {
  std::int64_t same = 0;
  while (same < limit) {
    // Walks backwards: each pass takes the pieces that end just before the bytes already matched.
    std::string_view left = a.piece_before(a.size() - same);
    std::string_view right = b.piece_before(b.size() - same);
    const auto length = static_cast<std::size_t>(
        std::min({static_cast<std::int64_t>(std::min(left.size(), right.size())), limit - same}));
    const std::size_t run =
        shared_end(left.substr(left.size() - length), right.substr(right.size() - length));
    same += static_cast<std::int64_t>(run);
    if (run < length) break;
  }
  return same;
}

}  // namespace

selection map_through_write(const text_ref& before, const text_ref& after, selection kept) {
  const std::int64_t old_size = before.bytes.size();
  const std::int64_t new_size = after.bytes.size();
  const std::int64_t shorter = std::min(old_size, new_size);
  std::int64_t prefix = shared_prefix(before.bytes, after.bytes, shorter);
  // The suffix limit leaves out the bytes already in the prefix, so no byte is counted twice. For
  // example, with old "aXa" and new "aa", the prefix is 1, the limit is 1 and the suffix is 1.
  const std::int64_t suffix = shared_suffix(before.bytes, after.bytes, shorter - prefix);
  prefix = boundary_at_or_before(before, prefix);
  const auto place = [&](std::int64_t at) {
    // For example, if old is 10 bytes, new is 8 and the suffix is 3, an end at 9 goes to 7.
    if (at <= prefix) return at;
    if (at >= old_size - suffix) return at + new_size - old_size;
    std::int64_t steps = 0;
    // Counts the old text's steps from the shared start, then takes as many in the new text,
    // stopping at the new shared end so it never passes into it.
    for (std::int64_t from = prefix; from < at; from = next_step(before, from)) ++steps;
    std::int64_t moved = prefix;
    for (; steps > 0 && moved < new_size - suffix; --steps) moved = next_step(after, moved);
    return moved;
  };
  return {place(kept.anchor), place(kept.caret)};
}

}  // namespace mosuo::field
