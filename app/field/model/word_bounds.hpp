// Word boundaries for double-click selection and Ctrl+arrows: a word is a run
// of characters of one class. ASCII letters, digits and "_" form words, as do
// runs of Chinese characters; runs of signs are words of their own; spaces
// and line breaks separate them.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>

#include "model/stepping.hpp"

namespace mosuo::field {

enum class word_class : std::uint8_t { space, line_break, latin, wide, sign };

// The class of the caret step at the boundary `at` (at < size).
word_class word_class_at(const text_ref& text, std::int64_t at);

// The word a double click at the step starting at `at` selects: the run of
// steps of its class; at the text's end, the run before it. No further than
// `reach` bytes from `at` on either side, where a caller must answer at once.
std::pair<std::int64_t, std::int64_t> word_around(
    const text_ref& text, std::int64_t at,
    std::int64_t reach = std::numeric_limits<std::int64_t>::max());

// The start of the run of steps of `kind` that ends with the step at `at`,
// no further back than `reach` bytes.
std::int64_t run_start(const text_ref& text, std::int64_t at, word_class kind,
                       std::int64_t reach = std::numeric_limits<std::int64_t>::max());

// Ctrl+Right: past the rest of this word and the spaces after it; a line
// break is a stop of its own.
std::int64_t next_word_start(const text_ref& text, std::int64_t at);

// Ctrl+Left: back over spaces to the start of the word before.
std::int64_t previous_word_start(const text_ref& text, std::int64_t at);

}  // namespace mosuo::field
