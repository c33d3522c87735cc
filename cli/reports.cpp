/*
 * Formats the tool's messages on standard error and turns failures into exit statuses: fail for
 * bad use and output_failure for a write that failed. It also writes notes about characters that
 * were replaced and about an input that looks like another encoding. The paths "" and "-" are
 * named "standard input" in every message.
 */
#include "cli/reports.hpp"

#include <cstdio>

#include "cli/encoded_io.hpp"  // name_of
#include "encoding/encoding.hpp"

namespace mosuo::cli {

std::string problem_line(const std::string& problem) {
  // Example: "no COMMAND given" becomes "mosuo-cli: no COMMAND given (see mosuo-cli --help)" and a
  // newline.
  return "mosuo-cli: " + problem + " (see mosuo-cli --help)\n";
}

int fail(const std::string& problem) {
  std::fputs(problem_line(problem).c_str(), stderr);
  return bad_use;
}

int output_failure() {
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

std::string read_problem(const std::string& path, const std::string& why) {
  return "cannot read " + input_name(path) + ": " + why;
}

std::string cut_short_line(const std::string& path) {
  return problem_line(read_problem(path, "it was cut short while being read"));
}

void tell_if_it_looks_converted(const std::string& path, std::string_view start, bool whole) {
  // Nothing is said when the bytes look like GBK; otherwise the line names the encoding through
  // name_of, so the suggested option value is one --encoding accepts.
  const encoding looks_like = detected_encoding(start, whole);
  if (looks_like == encoding::gbk) return;
  const std::string name(name_of(looks_like));
  std::fprintf(stderr,
               "mosuo-cli: %s looks like %s but is read as GBK; --encoding %s converts it\n",
               input_name(path).c_str(), name.c_str(), name.c_str());
}

void tell_replaced(std::int64_t in, std::int64_t out) {
  // Each count picks singular or plural wording, and a count of zero or less prints nothing; for
  // example, in = 1 prints "1 character became "?" (GBK cannot hold it, or the bytes are
  // malformed)".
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

}  // namespace mosuo::cli
