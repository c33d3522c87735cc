// The conversions at the program's edges. Every command works on GBK bytes;
// texts from the rest of the system arrive as UTF-8 or UTF-16, and here they
// become GBK (and a command's result goes back) through ICU's converters,
// which also judge what is well formed. Nothing here converts by itself.
#pragma once

#include <algorithm>  // ranges::all_of, ranges::count
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace mosuo {

// How the user asks a text to be read: GBK as it is (the bytes are the text),
// by the rule of detected_encoding, or as UTF-8 or UTF-16.
enum class encoding { gbk, automatic, utf_8, utf_16 };
inline constexpr auto all_encodings =
    std::to_array({encoding::gbk, encoding::automatic, encoding::utf_8, encoding::utf_16});

// Whether a table of names for the encodings (the dialog's, the shell's) has
// one row for each, checked when it is compiled.
template <class Table, class Column>
constexpr bool names_each_encoding_once(const Table& table, Column encoding_column) {
  return std::ranges::all_of(all_encodings, [&](encoding e) {
    return std::ranges::count(table, e, encoding_column) == 1;
  });
}

// The byte forms of Unicode that a text converts from and to.
enum class unicode_form { utf_8, utf_16le, utf_16be };

// The encoding that a byte-order mark opening `start` names, if one does.
std::optional<encoding> marked_encoding(std::string_view start);

// What bytes beginning with `start` look like: UTF-8 or UTF-16 after their
// byte-order mark; UTF-8 when, up to the first zero byte, they are well-formed
// UTF-8 holding at least one whole character of several bytes; GBK otherwise
// (so an ASCII text is GBK). Unless `whole`, more bytes follow, and a
// sequence cut at the end of `start` is neither malformed nor a character.
encoding detected_encoding(std::string_view start, bool whole);

// What an input that streams is judged by when the choice is automatic: its
// first 64 KiB, or all of a shorter one. An input that is there whole is
// judged by all of it (whole_text.hpp), by the same rule.
inline constexpr std::size_t judged_from_stream = std::size_t{64} << 10;

// `chosen`, or what `start` looks like when the choice is automatic.
inline encoding resolved_encoding(encoding chosen, std::string_view start, bool whole) {
  return chosen == encoding::automatic ? detected_encoding(start, whole) : chosen;
}

// The bytes of a UTF-16 text before its first zero unit (U+0000), counted
// from its first byte, mark included.
std::size_t utf_16_text_size(std::string_view bytes);

}  // namespace mosuo
