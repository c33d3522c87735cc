// The inputs a command reads: text ① opened, and read whole for a command
// that needs it whole; text ② read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/input_encoding.hpp"
#include "cli/options.hpp"
#include "files/whole_input.hpp"

namespace mosuo::cli {

struct command_inputs {
  std::string source_name;  // "" or "-" for standard input
  int source = -1;
  std::optional<whole_input> whole_source;  // for a command that does not stream
  std::optional<whole_input> content;       // where --content names a file to read
  judged_on source_judged_on = judged_on::first_block, content_judged_on = judged_on::first_block;
};

// Text ① is read first, so that where both name standard input it is text
// ①'s and text ② is empty. A command that streams reads text ① last and
// leaves standard input to it. Nothing, with the problem said, where an
// input cannot be opened or read.
std::optional<command_inputs> open_inputs(const options& o, std::string& problem);

// The size of an input that is a regular file; nothing for a pipe or a
// terminal.
std::optional<std::uint64_t> regular_size(int fd);

// Input bytes read at a time by the commands that stream.
std::size_t block_size();

}  // namespace mosuo::cli
