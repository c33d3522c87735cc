// Places that come from outside the field's model (a screen reader's offset
// turned into a place, an input method's replacement range, a drop, a
// caller's selection) pass here before the model reads at them: clamped to
// the text and moved back to the caret place at or before them, never inside
// a double-byte character nor between the CR and the LF of a line break.
// Below this boundary every place the model is given lies inside the text.
#pragma once

#include <cstdint>

#include "model/field_document.hpp"
#include "model/stepping.hpp"

namespace mosuo::field {

std::int64_t caret_place_at_or_before(const text_ref& text, std::int64_t at);

selection caret_places(const text_ref& text, selection chosen);

// The caret place `steps` caret steps after `at` (before it when negative),
// no further than the caret places `low` and `high` around it: an input
// method counts its ranges over the surrounding text it was given, and a
// range beyond that text ends at its ends.
std::int64_t steps_within(const text_ref& text, std::int64_t at, std::int64_t steps,
                          std::int64_t low, std::int64_t high);

}  // namespace mosuo::field
