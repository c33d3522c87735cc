// The operation panel's commands as one table: what each reads, the core
// function it runs and its form a piece at a time where it has one, the field
// it writes and its name for the shell. The window's buttons, mosuo-cli and
// the benchmarks all read this table, so a new command is one row here and one
// control row in the window's table.
#pragma once

#include <algorithm>  // std::ranges::find
#include <array>
#include <string_view>

#include "text/commands.hpp"
#include "text/stream.hpp"

namespace mosuo {

// The three fields: text ①, text ② and text ③.
enum class panel_field { source, content, result };

// What a command is given: text ① always; text ② and the case flag are used
// by the commands whose row says so.
struct command_input {
  text_view source;
  text_view content;
  case_sense sense;
  work_watch* watch = nullptr;  // told how far the command has come; may stop it
};

struct panel_command {
  std::string_view name;     // for the shell: mosuo-cli NAME
  std::string_view summary;  // one line of mosuo-cli --help
  bool reads_content;        // text ② as well
  bool reads_case_flag;
  panel_field writes;
  text (*run)(const command_input&);
  // The same command a piece at a time, where what the pieces before leave
  // to the next is small (stream.hpp); nullptr where a piece would need the
  // whole text before it.
  const stream_form* streams;
  // The same command handing its result over in pieces as it goes, where its
  // result is made of text ①'s own bytes (commands.hpp); nullptr elsewhere.
  void (*in_pieces)(const command_input&, const piece_sink&) = nullptr;
};

// clang-format off
inline constexpr auto panel_commands = std::to_array<panel_command>({
    {"spaces", "delete ASCII and full-width spaces", false, false, panel_field::result,
     [](const command_input& in) { return delete_spaces(in.source, in.watch); },
     &spaces_stream},
    {"line-breaks", "delete CR LF until none is left", false, false, panel_field::result,
     [](const command_input& in) { return delete_line_breaks(in.source, in.watch); },
     &line_breaks_stream},
    {"tab-line-breaks", "delete TAB CR LF until none is left", false, false, panel_field::result,
     [](const command_input& in) { return delete_tab_line_breaks(in.source, in.watch); }, nullptr},
    {"delete-text", "delete every occurrence of the --content text until none is left", true, true,
     panel_field::result,
     [](const command_input& in) { return delete_content(in.source, in.content, in.sense, in.watch); },
     nullptr},
    {"repeated-chars", "keep the first copy of each character", false, true, panel_field::result,
     [](const command_input& in) { return delete_repeated_characters(in.source, in.sense, in.watch); },
     nullptr},
    {"repeated-lines", "empty every line that repeats an earlier one, keeping its line break",
     false, true, panel_field::result,
     [](const command_input& in) { return delete_repeated_lines(in.source, in.sense, in.watch); },
     nullptr,
     [](const command_input& in, const piece_sink& piece) {
       delete_repeated_lines(in.source, in.sense, piece, in.watch);
     }},
    {"byte-list", "write the bytes as a list: {65,66}", false, false, panel_field::result,
     [](const command_input& in) { return to_byte_list(in.source, in.watch); },
     &byte_list_stream},
    {"from-byte-list", "read a byte list back into text: {72,105} gives Hi", false, false,
     panel_field::result,
     [](const command_input& in) { return from_byte_list(in.source, in.watch); }, nullptr},
    {"hex", "write the bytes in hexadecimal: 41 42", false, false, panel_field::result,
     [](const command_input& in) { return to_hex_dump(in.source, in.watch); }, &hex_stream},
    {"upper", "letters to upper case (ASCII, full-width Latin, Greek, Cyrillic)", false, false,
     panel_field::content,
     [](const command_input& in) { return to_upper_case(in.source, in.watch); }, &upper_case_stream},
    {"lower", "letters to lower case (ASCII, full-width Latin, Greek, Cyrillic)", false, false,
     panel_field::content,
     [](const command_input& in) { return to_lower_case(in.source, in.watch); }, &lower_case_stream},
    {"full-width", "full-width braces and commas to ASCII", false, false, panel_field::source,
     [](const command_input& in) { return normalise_full_width(in.source, in.watch); },
     &full_width_stream},
});
// clang-format on

// Whether a row has that name; tables that name commands check it when they
// are compiled.
constexpr bool names_panel_command(std::string_view name) {
  return std::ranges::find(panel_commands, name, &panel_command::name) != panel_commands.end();
}

// The row of that name, or nullptr.
inline const panel_command* find_panel_command(std::string_view name) {
  const auto* row = std::ranges::find(panel_commands, name, &panel_command::name);
  return row == panel_commands.end() ? nullptr : row;
}

}  // namespace mosuo
