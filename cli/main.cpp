// mosuo-cli: the panel's commands for the shell, over the same core as the
// window. Reads text ① from a file or standard input, writes exactly the
// bytes the command would write into its field; with --encoding, texts in
// UTF-8 or UTF-16 are converted to GBK first and the result back after.
#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat: the size of a regular input
#include <unistd.h>    // close, STDIN_FILENO, STDOUT_FILENO

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>  // getenv, strtoull
#include <cstring>  // strerror
#include <new>      // bad_alloc
#include <optional>
#include <string>
#include <string_view>

#include "cli/encoded_io.hpp"
#include "cli/io.hpp"
#include "cli/piece_writer.hpp"
#include "cli/progress_line.hpp"
#include "files/whole_input.hpp"
#include "support/fatal_policy.hpp"
#include "text/bytes.hpp"  // text_size
#include "text/panel_commands.hpp"

namespace {

using namespace mosuo;

constexpr int bad_use = 2;
constexpr int output_failed = 1;

// Input bytes read at a time by the commands that stream: small enough that
// the input and its output stay in the processor's caches, large enough that
// the calls into the system cost nothing.
constexpr std::size_t default_block_size = std::size_t{1} << 18;

void print_help() {
  std::printf(
      "Usage: mosuo-cli COMMAND [--case-sensitive] [--content FILE] [--encoding ENC] [--progress]\n"
      "                 [FILE]\n"
      "Runs one of 墨梭's commands on GBK text and writes the result, byte for byte,\n"
      "to standard output. Text 1 is FILE, or standard input without FILE; the\n"
      "input ends at its first zero byte (U+0000 when converted).\n\n"
      "Commands:\n");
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
      "                    endian without one; written with a mark) or auto (by the\n"
      "                    first 64 KiB: a byte-order mark, else UTF-8 if well formed\n"
      "                    with a character of several bytes, else gbk). Characters\n"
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

// The one line that bad use or an unreadable input prints.
std::string problem_line(const std::string& problem) {
  return "mosuo-cli: " + problem + " (see mosuo-cli --help)\n";
}

[[nodiscard]] int fail(const std::string& problem) {
  std::fputs(problem_line(problem).c_str(), stderr);
  return bad_use;
}

[[nodiscard]] int output_failure() {
  // A reader that stops reading ends the program through SIGPIPE, quietly, as
  // it ends the standard tools. Where SIGPIPE is ignored the write fails
  // instead, and that is no problem to report either.
  if (errno != EPIPE) {
    std::fprintf(stderr, "mosuo-cli: cannot write the output: %s\n", std::strerror(errno));
  }
  return output_failed;
}

bool is_standard_input(const std::string& path) {
  return path.empty() || path == "-";
}

std::string input_name(const std::string& path) {
  return is_standard_input(path) ? std::string("standard input") : path;
}

std::string read_problem(const std::string& path, const std::string& why = std::strerror(errno)) {
  return "cannot read " + input_name(path) + ": " + why;
}

// Read as GBK, an input whose start looks like UTF-8 or UTF-16 is most
// likely read wrongly: one line says so and how to convert it.
void tell_if_it_looks_converted(const std::string& path, std::string_view start, bool whole) {
  const encoding looks_like = detected_encoding(start, whole);
  if (looks_like == encoding::gbk) return;
  const std::string name(cli::name_of(looks_like));
  std::fprintf(stderr,
               "mosuo-cli: %s looks like %s but is read as GBK; --encoding %s converts it\n",
               input_name(path).c_str(), name.c_str(), name.c_str());
}

// How many characters became "?" on the way in, and how many bytes of the
// result became U+FFFD on the way out, each in a line of its own.
void tell_replaced(std::int64_t in, std::int64_t out) {
  const bool one_in = in == 1, one_out = out == 1;
  if (in > 0) {
    std::fprintf(stderr,
                 "mosuo-cli: %lld %s \"?\" (GBK cannot hold %s, or the bytes are malformed)\n",
                 static_cast<long long>(in), one_in ? "character became" : "characters became",
                 one_in ? "it" : "them");
  }
  if (out > 0) {
    std::fprintf(stderr,
                 "mosuo-cli: %lld %s of the result %s no GBK character, written as U+FFFD\n",
                 static_cast<long long>(out), one_out ? "byte" : "bytes", one_out ? "is" : "are");
  }
}

// The encoding an input is read in: GBK without --encoding; "auto" decides
// by the input's first bytes, `whole` when they are all of it.
encoding read_as(std::optional<encoding> chosen, std::string_view start, bool whole) {
  if (!chosen) return encoding::gbk;
  return resolved_encoding(*chosen, start.substr(0, cli::detected_from), whole);
}

// A file opened for reading, or standard input for "" and "-"; -1 when it
// cannot be opened, with the problem said.
int open_input(const std::string& path, std::string& problem) {
  if (is_standard_input(path)) return STDIN_FILENO;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) problem = "cannot open " + path + ": " + std::strerror(errno);
  return fd;
}

// The text of an input: its bytes up to the first zero byte.
std::string_view text_of(const whole_input& input) {
  return input.view().substr(0, text_size(input.view()));
}

// The size of an input that is a regular file; nothing for a pipe or a
// terminal.
std::optional<std::uint64_t> regular_size(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

// The tests set the block size small, so that every edge falls between blocks.
std::size_t block_size() {
  const char* set = std::getenv("MOSUO_CLI_BLOCK_SIZE");
  const unsigned long long size = set ? std::strtoull(set, nullptr, 10) : 0;
  return size > 0 ? static_cast<std::size_t>(size) : default_block_size;
}

// A result made of pieces of the input goes out from where they lie, so
// that it needs no memory of its own.
int write_in_pieces(const panel_command& command, const command_input& input) {
  cli::piece_writer out(STDOUT_FILENO);
  command.in_pieces(input, [&](text_view piece) { out.add(piece); });
  return out.finish() ? 0 : output_failure();
}

int run(int argc, char** argv) {
  const panel_command* command = nullptr;
  std::optional<std::string> source_path, content_path;
  case_sense sense = case_sense::ascii_folded;
  std::optional<encoding> chosen;  // none: GBK, and a line when an input looks otherwise
  bool options_done = false;
  bool show_progress = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--help") {
      print_help();
      return 0;
    }
    if (!options_done && arg == "--version") {
      std::printf("mosuo-cli " MOSUO_VERSION "\n");
      return 0;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--case-sensitive") {
      sense = case_sense::exact;
    } else if (!options_done && arg == "--progress") {
      show_progress = true;
    } else if (!options_done && (arg == "--content" || arg.starts_with("--content="))) {
      if (arg == "--content" && i + 1 == argc) return fail("--content needs a FILE");
      content_path = arg == "--content" ? std::string(argv[++i]) : std::string(arg.substr(10));
    } else if (!options_done &&
               (arg == "--encoding" || arg == "-e" || arg.starts_with("--encoding="))) {
      const bool separate = !arg.starts_with("--encoding=");
      if (separate && i + 1 == argc) return fail(std::string(arg) + " needs an ENC");
      const std::string_view name = separate ? std::string_view(argv[++i]) : arg.substr(11);
      chosen = cli::find_encoding(name);
      if (!chosen)
        return fail("unknown encoding " + std::string(name) + " (gbk, auto, utf-8, utf-16)");
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option " + std::string(arg));
    } else if (!command) {
      command = find_panel_command(arg);
      if (!command) return fail("unknown command " + std::string(arg));
    } else if (!source_path) {
      source_path = std::string(arg);
    } else {
      return fail("more than one FILE: " + std::string(arg));
    }
  }
  if (!command) return fail("no COMMAND given");
  if (command->reads_content && !content_path)
    return fail(std::string(command->name) + " needs --content FILE");

  const std::string source_name = source_path.value_or("");
  std::string problem;
  const int source = open_input(source_name, problem);
  if (source < 0) return fail(problem);
  // Text ① is read first, so that where both name standard input it is text
  // ①'s and text ② is empty. A command that streams reads text ① last and
  // leaves standard input to it.
  std::optional<whole_input> whole_source;
  if (!command->streams) {
    // a file cut short under the program is an input that cannot be read
    whole_source = map_whole(
        source, problem_line(read_problem(source_name, "it was cut short while being read")),
        bad_use);
    if (!whole_source) return fail(read_problem(source_name));
  }
  std::optional<whole_input> content;
  if (content_path &&
      !(command->streams && is_standard_input(*content_path) && source == STDIN_FILENO)) {
    const int fd = open_input(*content_path, problem);
    if (fd < 0) return fail(problem);
    content = read_whole(fd);
    if (!content) return fail(read_problem(*content_path));
    if (fd != STDIN_FILENO) close(fd);
  }

  if (command->streams) {
    // "auto" waits for the bytes it decides by; otherwise the first read is
    // the first block, as ever.
    const bool detecting = chosen == encoding::automatic;
    const std::optional<cli::input_start> start =
        cli::read_start(source, detecting ? cli::detected_from : block_size(), detecting);
    if (!start) return fail(read_problem(source_name));
    if (!chosen) tell_if_it_looks_converted(source_name, start->bytes, start->ends);
    std::optional<cli::encoded_io> encoded;
    if (const encoding e = read_as(chosen, start->bytes, start->ends); e != encoding::gbk)
      encoded.emplace(e);
    std::atomic<std::uint64_t> passed{0};
    std::optional<cli::progress_line> progress;
    if (show_progress) progress.emplace(regular_size(source), [&] { return passed.load(); });
    const cli::stream_end end =
        cli::stream_command(*command->streams, *start, source, STDOUT_FILENO, block_size(),
                            encoded ? &*encoded : nullptr, &passed);
    progress.reset();
    switch (end) {
      case cli::stream_end::done:
        if (encoded) tell_replaced(encoded->replaced_in(), encoded->replaced_out());
        return 0;
      case cli::stream_end::read_failed:
        return fail(read_problem(source_name));
      case cli::stream_end::write_failed:
        return output_failure();
    }
  }

  // Each whole input as the GBK text the command takes, converted if need be.
  std::int64_t replaced = 0;
  const auto text_in = [&](const std::string& path, const whole_input& input,
                           std::string& converted,
                           std::optional<cli::encoded_io>& encoded) -> text_view {
    const std::string_view bytes = input.view();
    if (!chosen) {
      const std::size_t first_block = block_size();
      tell_if_it_looks_converted(path, bytes.substr(0, first_block), bytes.size() < first_block);
    }
    const encoding e = read_as(chosen, bytes, bytes.size() < cli::detected_from);
    if (e == encoding::gbk) return text_of(input);
    encoded.emplace(e);
    encoded->input(bytes, true, converted);
    replaced += encoded->replaced_in();
    return converted;
  };
  std::string source_gbk, content_gbk;
  std::optional<cli::encoded_io> source_encoded, content_encoded;
  const text_view source_text = text_in(source_name, *whole_source, source_gbk, source_encoded);
  const text_view content_text =
      content && command->reads_content
          ? text_in(*content_path, *content, content_gbk, content_encoded)
          : text_view();
  work_watch watch;
  const command_input input{source_text, content_text, sense, &watch};
  std::optional<cli::progress_line> progress;
  if (show_progress) {
    progress.emplace(source_text.size(), [&watch, size = source_text.size()] {
      return static_cast<std::uint64_t>(watch.fraction() * static_cast<double>(size));
    });
  }
  // a result made of pieces of text ① is written from them, unless it must be
  // converted back first
  if (command->in_pieces && !source_encoded) {
    const int status = write_in_pieces(*command, input);
    progress.reset();
    tell_replaced(replaced, 0);
    return status;
  }
  const text result = command->run(input);
  progress.reset();
  std::string converted;
  if (source_encoded) source_encoded->output(result, true, converted);
  if (!cli::write_all(STDOUT_FILENO, source_encoded ? converted : result)) return output_failure();
  tell_replaced(replaced, source_encoded ? source_encoded->replaced_out() : 0);
  return 0;
}

}  // namespace

// Memory refused to the command ends it with a line and status 1, after
// what it has written.
int main(int argc, char** argv) {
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
