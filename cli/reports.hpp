// What mosuo-cli tells on standard error, and the statuses it ends with.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>  // strerror
#include <string>
#include <string_view>

namespace mosuo::cli {

inline constexpr int output_failed = 1;  // or memory refused to the command
inline constexpr int bad_use = 2;        // or an unreadable input

// The one line that bad use or an unreadable input prints.
std::string problem_line(const std::string& problem);

// Prints the problem's line; the status to end with.
[[nodiscard]] int fail(const std::string& problem);

// Tells why the output could not be written (errno says); the status to end
// with.
[[nodiscard]] int output_failure();

// "" and "-" name standard input.
bool is_standard_input(const std::string& path);
std::string input_name(const std::string& path);

std::string read_problem(const std::string& path, const std::string& why = std::strerror(errno));

// The line for an input cut short while it is mapped: one that cannot be read.
std::string cut_short_line(const std::string& path);

// Read as GBK, an input whose start looks like UTF-8 or UTF-16 is most
// likely read wrongly: one line says so and how to convert it.
void tell_if_it_looks_converted(const std::string& path, std::string_view start, bool whole);

// How many characters became "?" on the way in, and how many bytes of the
// result became U+FFFD on the way out, each in a line of its own.
void tell_replaced(std::int64_t in, std::int64_t out);

}  // namespace mosuo::cli
