// mosuo-cli's command line: the command, its inputs and its options, and the
// help that describes them.
#pragma once

#include <optional>
#include <string>

#include "encoding/encoding.hpp"
#include "text/panel_commands.hpp"

namespace mosuo::cli {

struct options {
  const panel_command* command = nullptr;
  std::optional<std::string> source_path;  // none: standard input
  std::optional<std::string> content_path;
  case_sense sense = case_sense::ascii_folded;
  std::optional<encoding> chosen;  // none: GBK, and a line when an input looks otherwise
  bool show_progress = false;
};

// What a command line asks for: a command to run, an answer printed already
// (--help, --version), or bad use, with the problem to tell.
struct parsed_command_line {
  enum class outcome { run, answered, bad_use };
  outcome what = outcome::run;
  options to_run;
  std::string problem;
};

parsed_command_line parse_command_line(int argc, char** argv);

}  // namespace mosuo::cli
