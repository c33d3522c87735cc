/*
 * Turns argv into a parsed_command_line in one pass, filling an options value. It returns at the
 * first bad use, or with the answered outcome after printing the help or the version. Options are
 * recognised until a lone "--", and after it every argument is positional. The first positional
 * names the command, looked up among the panel commands, and the second names text ①'s file; a
 * third is an error. Checks that need the whole line (a command given, --content present where the
 * command reads it) run after the loop.
 */
#include "cli/options.hpp"

#include <cstdio>
#include <string_view>

#include "cli/encoded_io.hpp"  // find_encoding

namespace mosuo::cli {
namespace {

void print_help() {
  std::printf(
      "Usage: mosuo-cli COMMAND [--case-sensitive] [--content FILE] [--encoding ENC] [--progress]\n"
      "                 [FILE]\n"
      "Runs one of 墨梭's commands on GBK text and writes the result, byte for byte,\n"
      "to standard output. Text 1 is FILE, or standard input without FILE; the\n"
      "input ends at its first zero byte (U+0000 when converted).\n\n"
      "Commands:\n");
  // The list is built from panel_commands, so the help follows the commands. Names are copied to
  // std::string and summaries printed with %.*s because a string_view need not end in a zero byte,
  // and %-16s lines the summaries up in a column.
  for (const panel_command& c : panel_commands) {
    std::printf("  %-16s %.*s%s\n", std::string(c.name).c_str(), static_cast<int>(c.summary.size()),
                c.summary.data(), c.reads_case_flag ? " (--case-sensitive)" : "");
  }
  std::printf(
      "\nOptions:\n"
      "  --case-sensitive  letters must match exactly (the ticked box \"区分大小写\");\n"
      "                    without it ASCII letters match ignoring case\n"
      "  --content FILE    text 2, the text that delete-text deletes\n"
      "  -e, --encoding ENC\n"
      "                    read text 1 and text 2 as ENC and write the result as ENC,\n"
      "                    converted to and from GBK: gbk (the bytes as they are; the\n"
      "                    default), utf-8, utf-16 (byte order by its mark, little-\n"
      "                    endian without one; written with a mark) or auto (a byte-\n"
      "                    order mark, else UTF-8 if well formed with a character of\n"
      "                    several bytes, else gbk; judged on all of a regular file,\n"
      "                    on the first 64 KiB of a pipe or a terminal). Characters\n"
      "                    GBK cannot hold and malformed bytes become \"?\", counted on\n"
      "                    standard error. Byte lists and hex dumps are of GBK bytes.\n"
      "  --progress        a line on standard error, where it is a terminal, saying\n"
      "                    how far the command has come: bytes done (of the input's\n"
      "                    size where it is known), throughput, time left\n"
      "  --help            show this help\n"
      "  --version         show the version\n\n"
      "Exit status: 0 on success, 1 if the output cannot be written or memory for\n"
      "the command is refused (after what it has written), 2 on bad use or an\n"
      "unreadable input.\n");
}

// Only the run outcome carries options; answered and bad_use leave them empty.
parsed_command_line answered() {
  return {parsed_command_line::outcome::answered, {}, {}};
}

parsed_command_line bad_use(std::string problem) {
  return {parsed_command_line::outcome::bad_use, {}, std::move(problem)};
}

}  // namespace

parsed_command_line parse_command_line(int argc, char** argv) {
  options o;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Arguments after --help are never looked at, so a later unknown option goes unreported.
    if (!options_done && arg == "--help") {
      print_help();
      return answered();
    }
    if (!options_done && arg == "--version") {
      std::printf("mosuo-cli " MOSUO_VERSION "\n");
      return answered();
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--case-sensitive") {
      o.sense = case_sense::exact;
    } else if (!options_done && arg == "--progress") {
      o.show_progress = true;
    } else if (!options_done && (arg == "--content" || arg.starts_with("--content="))) {
      // A separate --content as the last argument has no FILE. --content= takes what follows its
      // 10 characters, so --content= alone gives an empty path, which open_input reads as standard
      // input.
      if (arg == "--content" && i + 1 == argc) return bad_use("--content needs a FILE");
      o.content_path = arg == "--content" ? std::string(argv[++i]) : std::string(arg.substr(10));
    } else if (!options_done &&
               (arg == "--encoding" || arg == "-e" || arg.starts_with("--encoding="))) {
      // -e and --encoding take the next argument; --encoding=NAME takes what follows the 11
      // characters of "--encoding=".
      const bool separate = !arg.starts_with("--encoding=");
      if (separate && i + 1 == argc) return bad_use(std::string(arg) + " needs an ENC");
      const std::string_view name = separate ? std::string_view(argv[++i]) : arg.substr(11);
      // A later --encoding overrides an earlier one, and an unknown name stops parsing at once.
      o.chosen = find_encoding(name);
      if (!o.chosen)
        return bad_use("unknown encoding " + std::string(name) + " (gbk, auto, utf-8, utf-16)");
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return bad_use("unknown option " + std::string(arg));
    } else if (!o.command) {
      // The first positional is always taken as the command, so a file named before it is reported
      // as an unknown command.
      o.command = find_panel_command(arg);
      if (!o.command) return bad_use("unknown command " + std::string(arg));
    } else if (!o.source_path) {
      o.source_path = std::string(arg);
    } else {
      return bad_use("more than one FILE: " + std::string(arg));
    }
  }
  if (!o.command) return bad_use("no COMMAND given");
  // Checked after the loop, so --content may come before or after the command.
  if (o.command->reads_content && !o.content_path)
    return bad_use(std::string(o.command->name) + " needs --content FILE");
  return {parsed_command_line::outcome::run, o, {}};
}

}  // namespace mosuo::cli
