// The level's kernels as one table, which text/kernel_choice.cpp chooses
// among.
#include "text/gbk_characters.hpp"
#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {

// A const object at namespace scope has internal linkage by default, so this extern declaration
// ahead of the definition is what lets other files reach the table by name.
extern const kernels table;
// Designated initializers must follow the order in which kernels declares its members, so a new
// kernel goes here in that same order; each entry names this level's function of that name.
const kernels table = {
    .level = kernel_level::MOSUO_LEVEL,
    .write_without_spaces = write_without_spaces,
    .delete_pairs = delete_pairs,
    .copy_to_start = copy_to_start,
    .copy_while_matching = copy_while_matching,
    .write_upper_case = write_upper_case,
    .write_lower_case = write_lower_case,
    .write_full_width_normalised = write_full_width_normalised,
    .write_decimal_forms = write_decimal_forms,
    .write_hex_forms = write_hex_forms,
    .read_byte_list = read_byte_list,
    .find_new_character_block = find_new_character_block,
    .find_line_breaks = find_line_breaks,
    .count_byte = count_byte,
    .count_gbk_characters = count_gbk_characters,
    .find_start = find_start,
    .write_folded = write_folded,
    .describe_blocks = describe_blocks,
};

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
