// The commands of the operation panel: each a pure function of the texts it
// reads and of the case flag, returning the text the command writes into its
// field (panel_commands.hpp says which field). `sense` is the check box
// "区分大小写" (see case_sense). Every command runs in time linear in its input,
// and tells a watch, where it is given one, how far it has come, stopping
// with work_stopped where the watch asks it to (work_watch.hpp).
#pragma once

#include <functional>  // std::function

#include "text/text.hpp"
#include "text/work_watch.hpp"

namespace mosuo {

// Deletions.
text delete_spaces(text_view source, work_watch* watch = nullptr);  // ASCII and full-width spaces
text delete_line_breaks(text_view source, work_watch* watch = nullptr);  // CR LF, until none is left
// TAB CR LF, until none is left
text delete_tab_line_breaks(text_view source, work_watch* watch = nullptr);
// Every occurrence of `content`, until none is left; an empty content
// leaves the source as it is.
text delete_content(text_view source, text_view content, case_sense sense,
                    work_watch* watch = nullptr);

// Duplicate removal.
text delete_repeated_characters(text_view source, case_sense sense, work_watch* watch = nullptr);
text delete_repeated_lines(text_view source, case_sense sense, work_watch* watch = nullptr);
// The same result in pieces, handed over in order as the work passes them:
// a caller that writes them out needs no room for the result. A piece is
// the caller's only during the call.
using piece_sink = std::function<void(text_view)>;
void delete_repeated_lines(text_view source, case_sense sense, const piece_sink& piece,
                           work_watch* watch = nullptr);

// Conversions.
text to_byte_list(text_view source, work_watch* watch = nullptr);    // {65,66}
text from_byte_list(text_view source, work_watch* watch = nullptr);  // {72,105} gives Hi
text to_hex_dump(text_view source, work_watch* watch = nullptr);     // 41 42
text to_upper_case(text_view source, work_watch* watch = nullptr);
text to_lower_case(text_view source, work_watch* watch = nullptr);

// Full-width braces and commas (A3 FB, A3 FD, A3 AC) as their ASCII forms,
// run on text ① when its field loses the focus.
text normalise_full_width(text_view source, work_watch* watch = nullptr);

}  // namespace mosuo
