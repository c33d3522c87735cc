// A command that needs the whole of text ① before it can write anything.
#pragma once

#include "cli/inputs.hpp"
#include "cli/options.hpp"

namespace mosuo::cli {

// Runs `o.command` on the inputs read whole and writes its result; the
// status to end with.
int run_whole(const options& o, const command_inputs& inputs);

}  // namespace mosuo::cli
