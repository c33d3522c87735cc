#include "cli/inputs.hpp"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat: the size of a regular input
#include <unistd.h>    // close, STDIN_FILENO

#include <cerrno>
#include <cstdlib>  // getenv, strtoull
#include <cstring>  // strerror

#include "cli/reports.hpp"

namespace mosuo::cli {
namespace {

// Small enough that the input and its output stay in the processor's caches,
// large enough that the calls into the system cost nothing.
constexpr std::size_t default_block_size = std::size_t{1} << 18;

// A file opened for reading, or standard input for "" and "-"; -1 when it
// cannot be opened, with the problem said.
int open_input(const std::string& path, std::string& problem) {
  if (is_standard_input(path)) return STDIN_FILENO;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) problem = "cannot open " + path + ": " + std::strerror(errno);
  return fd;
}

// Text ②, whole; nothing where it cannot be opened or read.
std::optional<whole_input> read_content(const std::string& path, judged_on& judged,
                                        std::string& problem) {
  const int fd = open_input(path, problem);
  if (fd < 0) return std::nullopt;
  judged = what_auto_judges(fd);
  std::optional<whole_input> content = read_whole(fd);
  if (!content) problem = read_problem(path);
  if (fd != STDIN_FILENO) close(fd);
  return content;
}

}  // namespace

std::optional<command_inputs> open_inputs(const options& o, std::string& problem) {
  command_inputs in;
  in.source_name = o.source_path.value_or("");
  in.source = open_input(in.source_name, problem);
  if (in.source < 0) return std::nullopt;
  in.source_judged_on = what_auto_judges(in.source);
  if (!o.command->streams) {
    in.whole_source = map_whole(in.source, cut_short_line(in.source_name), bad_use);
    if (!in.whole_source) {
      problem = read_problem(in.source_name);
      return std::nullopt;
    }
  }
  const bool left_to_the_stream = o.command->streams && o.content_path &&
                                  is_standard_input(*o.content_path) && in.source == STDIN_FILENO;
  if (o.content_path && !left_to_the_stream) {
    in.content = read_content(*o.content_path, in.content_judged_on, problem);
    if (!in.content) return std::nullopt;
  }
  return in;
}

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

}  // namespace mosuo::cli
