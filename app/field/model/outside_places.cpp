#include "model/outside_places.hpp"

#include <algorithm>

namespace mosuo::field {

std::int64_t caret_place_at_or_before(const text_ref& text, std::int64_t at) {
  const std::int64_t size = text.bytes.size();
  const std::int64_t boundary = boundary_at_or_before(text, at);
  // the LF of a CR LF is a boundary, but the caret steps over the pair
  if (boundary > 0 && boundary < size && text.bytes[boundary] == '\n' &&
      text.bytes[boundary - 1] == '\r')
    return boundary - 1;
  return boundary;
}

selection caret_places(const text_ref& text, selection chosen) {
  return {caret_place_at_or_before(text, chosen.anchor), caret_place_at_or_before(text, chosen.caret)};
}

std::int64_t steps_within(const text_ref& text, std::int64_t at, std::int64_t steps,
                          std::int64_t low, std::int64_t high) {
  for (; steps < 0 && at > low; ++steps) at = previous_step(text, at);
  for (; steps > 0 && at < high; --steps) at = next_step(text, at);
  return at;
}

}  // namespace mosuo::field
