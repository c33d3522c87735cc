// The block loops of the commands, compiled once for each vector level a
// processor may have, and the one choice among them: at start-up the widest
// level the processor has is taken, or the one that the environment variable
// MOSUO_KERNELS names (portable, sse2, avx2, avx512), and every command calls
// through it. Each level gives the same bytes; the tests and the fuzzer check
// every level against the plain references.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.hpp"

namespace mosuo {

class character_marks;
class characters_met;
struct gbk_walk;
struct gbk_count;
namespace scan {
struct match_start;
}

// From the narrowest: words of eight bytes, then vectors of 16, 32 and 64.
enum class kernel_level { portable, sse2, avx2, avx512 };

inline constexpr auto kernel_levels = std::to_array(
    {kernel_level::portable, kernel_level::sse2, kernel_level::avx2, kernel_level::avx512});

constexpr std::string_view name_of(kernel_level level) {
  constexpr std::string_view names[] = {"portable", "sse2", "avx2", "avx512"};
  return names[static_cast<int>(level)];
}

// For the tests: what a level's blocks see in a text, block by block, and
// what they write.
struct block_view {
  std::size_t offset;
  std::uint64_t present, high, leads, second_bytes;
  std::uint64_t equal, between;  // the bytes equal to a byte, and within a range
  std::string without_equal;     // the present bytes but those equal to it
  std::string flipped;           // the block with the byte's bits flipped within the
                                 // range, but not in it
};

// The walk through a text's line breaks, for the removal of repeated lines:
// where its next block starts, and what the blocks before leave to it.
struct line_break_walk {
  std::size_t at = 0;
  bool first_is_second_byte = false;
  std::size_t low_second_bytes_end = 0;  // the end of the last second byte below 0x80 met, or 0
};

// A CR LF pair whose CR starts a character, and the walk's end of the last
// second byte below 0x80 at the end of its block.
struct line_break {
  std::size_t cr, low_second_bytes_end;
};

// A block of 64 bytes holds at most 32 line breaks; a call of the walk
// passes as many blocks as may hold line_breaks_at_once.
inline constexpr std::size_t line_breaks_at_once = 512;
inline constexpr std::size_t line_break_part_bytes = line_breaks_at_once * 2;

struct kernels {
  kernel_level level;

  // Deletions (kernels/deletion_kernels.cpp). Each writes at `out`, which
  // has room for a block of 64 bytes past the output, and returns the end.
  char* (*write_without_spaces)(text_view text, char* out);
  char* (*delete_pairs)(text_view piece, char first, char second, bool ends, std::size_t& held,
                        char* out);
  // The repeated deletion's bulk move (kernels/scan_kernels.cpp): copies the
  // source from `from` up to the first place where a match can begin to
  // `kept` from `top` on, with their marks, the first starting a character
  // if `boundary`; returns that place, or the source's size. `kept` has room
  // for a block past it.
  std::size_t (*copy_to_start)(text_view source, std::size_t from, const scan::match_start& start,
                               bool boundary, char* kept, character_marks& marks, std::size_t top);
  // Its walk along a long partial match: copies the source from `from` on to
  // `kept` from `top` on, with their marks as copy_to_start gives them, for
  // as long as its bytes, read as the matcher reads them (ASCII capitals that
  // start a character as small letters if `folded`), are those of
  // `expected`. Returns how many it copied, whole blocks unless one differs;
  // the bytes past those in the last block looked at may be written too.
  std::size_t (*copy_while_matching)(text_view source, std::size_t from, text_view expected,
                                     bool folded, bool boundary, char* kept, character_marks& marks,
                                     std::size_t top);

  // Conversions (kernels/conversion_kernels.cpp); `out` has room for a
  // block of 64 bytes past the text's size.
  void (*write_upper_case)(text_view text, char* out);
  void (*write_lower_case)(text_view text, char* out);
  // The full-width braces and comma as ASCII; returns the end.
  char* (*write_full_width_normalised)(text_view text, char* out);
  // Each byte's decimal form and a comma, or its hexadecimal form and a
  // space (kernels/byte_forms.cpp); `out` has room for four bytes a byte and
  // a block past them. Returns the end, past the last separator.
  char* (*write_decimal_forms)(text_view text, char* out);
  char* (*write_hex_forms)(text_view text, char* out);
  // The bytes of a byte list (kernels/byte_list_reading.cpp), written at
  // `out`, which has room for half the list's bytes and 17 more; returns
  // the end, and sets `ended` where a piece whose byte is 0 ended the text.
  char* (*read_byte_list)(text_view list, char* out, bool& ended);

  // Repeated characters (kernels/duplicate_kernels.cpp): from `at`, a
  // block's start, the start of the first block of 64 bytes that holds a
  // character not met, or that has no byte after it; `first_is_second_byte`
  // is carried through the blocks passed. `met`'s lookups are prepared.
  std::size_t (*find_new_character_block)(text_view text, std::size_t at,
                                          bool& first_is_second_byte, const characters_met& met);
  // Repeated lines (kernels/line_break_kernels.cpp): the line breaks of the
  // next blocks of `walk`, at most line_breaks_at_once, written at `breaks`;
  // returns their count. The walk has ended when `at` is the text's size.
  // Unless `folded` is null, the blocks' bytes are written there too, from
  // the first, with each ASCII capital that starts a character as its small
  // letter; it has room for line_break_part_bytes.
  std::size_t (*find_line_breaks)(text_view text, line_break_walk& walk, line_break* breaks,
                                  char* folded);
  // How many bytes of `text` are `byte`.
  std::size_t (*count_byte)(text_view text, char byte);

  // The characters as the code page reads them (kernels/gbk_count_kernels.cpp;
  // text/gbk_characters.hpp says what is counted).
  gbk_count (*count_gbk_characters)(text_view bytes, int next, gbk_walk& walk);

  // Scans (kernels/scan_kernels.cpp): the first place from `from` on where a
  // match can begin, or the text's size.
  std::size_t (*find_start)(text_view text, std::size_t from, const scan::match_start& start);
  // The text as the folded matcher reads it: each ASCII capital that starts
  // a character as its small letter; `out` has room for a block past the
  // text's size.
  void (*write_folded)(text_view text, char* out);

  // For the tests (kernels/block_views.cpp): each block of the walk through
  // `text`, with the masks for `byte` and the range from `low` to `high`.
  std::vector<block_view> (*describe_blocks)(text_view text, bool first_is_second_byte,
                                             unsigned char byte, unsigned char low,
                                             unsigned char high);
};

// The kernels every command runs: the widest level the processor has,
// unless use_kernels chose another (a program's main does, for a tester who
// forces one: support/forced_choices.hpp).
const kernels& active_kernels();

// Whether this processor, and this build, can run a level.
bool processor_has(kernel_level level);

// The widest level this processor and this build can run.
kernel_level widest_level();

// For the tests and the fuzzer: every command from now on runs this level,
// which the processor must have. Not to be called while a command runs.
void use_kernels(kernel_level level);

}  // namespace mosuo
