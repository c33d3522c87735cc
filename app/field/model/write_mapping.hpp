// Where the caret and the other end of the selection go when a whole new
// value replaces a field's text in place (the source field's normalisation).
// The bytes both values share at their start stay where they are, and those
// they share at their end move by the change in length. A place between the
// two keeps its count of characters from the shared start, so that a
// full-width character becoming its ASCII form leaves the caret beside the
// same characters.
#pragma once

#include "model/field_document.hpp"
#include "model/stepping.hpp"

namespace mosuo::field {

selection map_through_write(const text_ref& before, const text_ref& after, selection kept);

}  // namespace mosuo::field
