// The removal of repeated lines beside the pool's threads
// (lines_on_threads.cpp says how).
#pragma once

#include <cstddef>

#include "text/commands.hpp"  // piece_sink

namespace mosuo {

// At most this many threads decide lines beside the walk: each has a table
// as large as the text's lines may need.
inline constexpr std::size_t most_deciding_threads = 3;

// Hands over `source` but the lines that repeat earlier ones, in pieces, as
// delete_repeated_lines does, for a text of at most `most_lines` different
// lines; false, with nothing done, where the pool cannot give it a thread
// beside the calling one now.
bool keep_first_lines_beside(text_view source, case_sense sense, std::size_t most_lines,
                             const piece_sink& piece, work_watch* watch);

}  // namespace mosuo
