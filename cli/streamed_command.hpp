// A command that streams: text ① read a block at a time, each block's result
// written at once.
#pragma once

#include "cli/options.hpp"

namespace mosuo::cli {

// Runs `o.command` on `source`, text ①, named `source_name`; the status to
// end with.
int run_streamed(const options& o, int source, const std::string& source_name);

}  // namespace mosuo::cli
