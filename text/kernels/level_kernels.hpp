// The kernels of one level, as text/kernels.hpp's table lists them; each
// source of text/kernels/ defines its family's. Included by
// text/kernels/level.hpp, inside the level's region.
#pragma once

#include "text/kernels.hpp"

namespace mosuo::MOSUO_LEVEL {

// Drops ASCII spaces and A1 A1 full-width spaces at character starts; returns the end of what it
// wrote.
char* write_without_spaces(text_view text, char* out);
// `held` carries the open `first` bytes from one piece to the next; the return leaves them
// unwritten.
char* delete_pairs(text_view piece, char first, char second, bool ends, std::size_t& held,
                   char* out);

void write_upper_case(text_view text, char* out);
void write_lower_case(text_view text, char* out);
char* write_full_width_normalised(text_view text, char* out);
char* write_decimal_forms(text_view text, char* out);
char* write_hex_forms(text_view text, char* out);
char* read_byte_list(text_view list, char* out, bool& ended);

// Returns the first block holding an unmet character, or where at most one block remains.
std::size_t find_new_character_block(text_view text, std::size_t at, bool& first_is_second_byte,
                                     const characters_met& met);
// Handles at most `line_break_part_bytes` from `walk.at`, advancing it; returns the count of CR LF
// breaks stored; a null `folded` skips folding.
std::size_t find_line_breaks(text_view text, line_break_walk& walk, line_break* breaks,
                             char* folded);
std::size_t count_byte(text_view text, char byte);

// `next` is the byte after `bytes`, negative when there is none.
gbk_count count_gbk_characters(text_view bytes, int next, gbk_walk& walk);

// Returns the text's size when no match can begin.
std::size_t find_start(text_view text, std::size_t from, const scan::match_start& start);
std::size_t copy_to_start(text_view source, std::size_t from, const scan::match_start& start,
                          bool boundary, char* kept, character_marks& marks, std::size_t top);
void write_folded(text_view text, char* out);
// Returns how many bytes match `expected`, counted in whole blocks until one differs.
std::size_t copy_while_matching(text_view source, std::size_t from, text_view expected, bool folded,
                                bool boundary, char* kept, character_marks& marks, std::size_t top);

std::vector<block_view> describe_blocks(text_view text, bool first_is_second_byte,
                                        unsigned char byte, unsigned char low, unsigned char high);

}  // namespace mosuo::MOSUO_LEVEL
