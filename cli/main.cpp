// mosuo-cli: the panel's commands for the shell, over the same core as the
// window. Reads text ① from a file or standard input, writes exactly the
// bytes the command would write into its field; with --encoding, texts in
// UTF-8 or UTF-16 are converted to GBK first and the result back after.
#include <cstdio>
#include <new>  // bad_alloc
#include <optional>
#include <string>

#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "cli/reports.hpp"
#include "cli/streamed_command.hpp"
#include "cli/whole_command.hpp"
#include "files/whole_input.hpp"
#include "support/fatal_policy.hpp"
#include "support/forced_choices.hpp"

namespace {

using namespace mosuo::cli;

int run(int argc, char** argv) {
  const parsed_command_line line = parse_command_line(argc, argv);
  if (line.what == parsed_command_line::outcome::answered) return 0;
  if (line.what == parsed_command_line::outcome::bad_use) return fail(line.problem);
  const options& o = line.to_run;
  std::string problem;
  const std::optional<command_inputs> inputs = open_inputs(o, problem);
  if (!inputs) return fail(problem);
  return o.command->streams ? run_streamed(o, inputs->source, inputs->source_name)
                            : run_whole(o, *inputs);
}

}  // namespace

// Memory refused to the command ends it with a line and status 1, after
// what it has written.
int main(int argc, char** argv) {
  if (const int refused = mosuo::make_forced_choices()) return refused;
  mosuo::install_fatal_policy(mosuo::tell_on_standard_error);
  mosuo::install_mapped_input_guard();
  const mosuo::refused_memory_throws refusals_end_the_command;
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("mosuo-cli: out of memory: the system refused the memory the command needs\n",
               stderr);
    return output_failed;
  }
}
