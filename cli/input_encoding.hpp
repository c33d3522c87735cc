// The encoding an input is read in: GBK without --encoding, else the one
// chosen. "auto" judges what the input looks like (detected_encoding) on as
// much of it as can be seen before the command reads it: all of a regular
// file, as the window judges a file it loads (whole_text.hpp), and the first
// judged_from_stream bytes of a stream (a pipe, a terminal), whose rest has
// not come when a command that streams must choose. Whichever command reads
// it, an input is judged the same.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/io.hpp"  // input_start
#include "encoding/encoding.hpp"

namespace mosuo::cli {

enum class judged_on { all_of_it, first_block };

// What "auto" judges the input `fd` on: all of it where it is a regular file,
// its first block where it is anything else. Every input is told here.
judged_on what_auto_judges(int fd);

// The encoding of an input there whole, `bytes`, judged `on` them.
encoding whole_read_as(std::optional<encoding> chosen, judged_on on, std::string_view bytes);

// A streamed input's first bytes, read before the command runs, and the
// encoding it is read in.
struct stream_opening {
  input_start start;
  encoding read_as = encoding::gbk;
};

// Reads the first bytes of `fd` for a command that streams: a block of
// `block_size`, or for "auto" on a stream as many as it is judged on. A
// regular file judged by "auto" is mapped and judged first, then read from
// where it was; cut short meanwhile, the program ends with `cut_short` and
// status bad_use. Nothing on a read error (errno says why).
std::optional<stream_opening> open_stream(int fd, std::optional<encoding> chosen,
                                          std::size_t block_size, const std::string& cut_short);

}  // namespace mosuo::cli
