/*
 * Holds a fixed, compile-time table of named commands, each pairing a name, a one-line summary,
 * whether it needs text ② and a function that runs the matching text operation on a command_input.
 * commands() hands out the whole table, and find_command looks a name up in it, so a name is tied
 * to its operation in this table.
 */
#include "cli/cli_commands.hpp"

#include <algorithm>  // find_if

#include "text/commands.hpp"

namespace mosuo::cli {
namespace {

// Each lambda captures nothing, which lets it convert to the plain function pointer in
// command::run. Only delete-text sets needs_content and reads in.content; of the others, only the
// two repeated- commands read in.sense.
constexpr command table[] = {
    {"spaces", "delete ASCII and full-width spaces", false,
     [](const command_input& in) { return delete_spaces(in.source); }},
    {"line-breaks", "delete CR LF until none is left", false,
     [](const command_input& in) { return delete_line_breaks(in.source); }},
    {"tab-line-breaks", "delete TAB CR LF until none is left", false,
     [](const command_input& in) { return delete_tab_line_breaks(in.source); }},
    {"delete-text", "delete every occurrence of the --content text until none is left", true,
     [](const command_input& in) { return delete_content(in.source, in.content, in.sense); }},
    {"repeated-chars", "keep the first copy of each character", false,
     [](const command_input& in) { return delete_repeated_characters(in.source, in.sense); }},
    {"repeated-lines", "empty every line that repeats an earlier one, keeping its line break",
     false, [](const command_input& in) { return delete_repeated_lines(in.source, in.sense); }},
    {"byte-list", "write the bytes as a list: {65,66}", false,
     [](const command_input& in) { return to_byte_list(in.source); }},
    {"from-byte-list", "read a byte list back into text: {72,105} gives Hi", false,
     [](const command_input& in) { return from_byte_list(in.source); }},
    {"hex", "write the bytes in hexadecimal: 41 42", false,
     [](const command_input& in) { return to_hex_dump(in.source); }},
    {"upper", "letters to upper case (ASCII, full-width Latin, Greek, Cyrillic)", false,
     [](const command_input& in) { return to_upper_case(in.source); }},
    {"lower", "letters to lower case (ASCII, full-width Latin, Greek, Cyrillic)", false,
     [](const command_input& in) { return to_lower_case(in.source); }},
    {"full-width", "full-width braces and commas to ASCII", false,
     [](const command_input& in) { return normalise_full_width(in.source); }},
};

}  // namespace

std::span<const command> commands() {
  // The array converts to a span of its full length, in table order.
  return table;
}

const command* find_command(std::string_view name) {
  // A linear search that compares names byte for byte, so a name in another case misses; with
  // duplicate names the first entry would win.
  const auto it = std::find_if(std::begin(table), std::end(table),
                               [&](const command& c) { return c.name == name; });
  // nullptr for an unknown name, which callers must check before calling run; for example "hex"
  // finds the ninth entry and "Hex" finds nothing.
  return it == std::end(table) ? nullptr : it;
}

}  // namespace mosuo::cli
