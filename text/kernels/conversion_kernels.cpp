// The conversions' block loops: letter case and the full-width normalisation.
#include <algorithm>  // std::ranges::all_of, find, min, max
#include <array>
#include <span>

#include "text/kernels/level.hpp"
#include "text/scan.hpp"  // boundary_tracker, find_byte

namespace mosuo::MOSUO_LEVEL {
namespace {

// The rows of GBK that hold letter pairs: capitals from `first` to `last`,
// each small letter `offset` above its capital.
struct letter_row {
  unsigned char lead, first, last, offset;
};
constexpr letter_row letter_rows[] = {
    {0xA3, 0xC1, 0xDA, 0x20},  // full-width Latin
    {0xA6, 0xA1, 0xB8, 0x20},  // Greek
    {0xA7, 0xA1, 0xC1, 0x30},  // Cyrillic
};
constexpr std::size_t row_count = std::size(letter_rows) + 1;  // row 0: no letters

// For a lead byte, its letter row (1 to 3), or 0.
constexpr std::array<std::uint8_t, 256> row_of_lead = [] {
  std::array<std::uint8_t, 256> rows{};
  for (std::size_t r = 0; r < std::size(letter_rows); ++r)
    rows[letter_rows[r].lead] = static_cast<std::uint8_t>(r + 1);
  return rows;
}();

// For a letter row and a second byte, what to add to the second byte.
template <bool Upper>
constexpr std::array<std::array<std::uint8_t, 256>, row_count> second_byte_changes() {
  std::array<std::array<std::uint8_t, 256>, row_count> change{};
  for (std::size_t r = 0; r < std::size(letter_rows); ++r) {
    const letter_row& row = letter_rows[r];
    for (int capital = row.first; capital <= row.last; ++capital) {
      if (Upper) {
        change[r + 1][capital + row.offset] = static_cast<std::uint8_t>(-row.offset);
      } else {
        change[r + 1][capital] = row.offset;
      }
    }
  }
  return change;
}

// The case change of `source` written at `out`, which has room for a block
// after it. The block masks tell which bytes are second bytes, so the ASCII
// letters of a block change at once (each by 0x20), and only the second
// bytes after the lead bytes of the letter rows are visited one by one.
template <bool Upper>
void write_case_by_rows(text_view source, char* const out) {
  constexpr unsigned char from_low = Upper ? 'a' : 'A', from_high = Upper ? 'z' : 'Z';
  static constexpr auto change = second_byte_changes<Upper>();
  unsigned char carried_lead = 0;  // a lead byte of a letter row that ended the block before
  blocks::for_each_block<block>(source, false, [&](const blocks::text_block_of<block>& b) {
    char* const to = out + b.offset;
    // only a second byte below 0x80 can be a letter: in most text there is none
    b.bytes.write_flipped_between(from_low, from_high, b.chars.second_bytes & ~b.bytes.high, 0x20,
                                  to);
    // the rows' leads, A3 to A7; A4 and A5 change nothing
    const std::uint64_t row_leads = b.bytes.between(0xA3, 0xA7) & b.chars.leads;
    // The second bytes change in the output, where they stand unchanged. The
    // first changes without a branch, which text where the rows' characters
    // come and go would mispredict: with none, the block's last byte changes
    // by nothing. A lone lead byte at the end meets a zero byte past the
    // text, which no row changes.
    auto change_second = [&](int k, unsigned char keep) {
      const auto lead = k == 0 ? carried_lead : static_cast<unsigned char>(b.bytes.bytes[k - 1]);
      const auto second = static_cast<unsigned char>(to[k]);
      to[k] = static_cast<char>(second + (change[row_of_lead[lead]][second] & keep));
    };
    std::uint64_t seconds = (row_leads << 1) | std::uint64_t{carried_lead != 0};
    change_second(std::countr_zero(seconds | std::uint64_t{1} << 63),
                  static_cast<unsigned char>(0u - (seconds != 0)));  // arithmetic, not a branch
    for (seconds &= seconds - 1; seconds != 0; seconds &= seconds - 1) {
      change_second(std::countr_zero(seconds), 0xFF);
    }
    carried_lead = row_leads >> 63 != 0 ? static_cast<unsigned char>(b.bytes.bytes[63]) : 0;
  });
}

// The same where a mask costs an instruction or two: every letter of a block
// changes at once, the ASCII letters that are not second bytes and the second
// bytes after each row's leads that are letters of the row, without a branch
// on the text. A row's lead at a block's end carries into the next block.
// Full-width Latin letters are common in Chinese text, Greek and Cyrillic
// rare: the first row changes by 0x20 with the ASCII letters in every block,
// and the other rows are looked at only in a block where their leads stand.
template <bool Upper, typename Block>
void write_case_by_masks(text_view source, char* const out) {
  constexpr letter_row common_row = letter_rows[0];
  constexpr auto rare_rows = std::span<const letter_row>(letter_rows).subspan(1);
  constexpr unsigned char rare_leads_low = std::ranges::min(rare_rows, {}, &letter_row::lead).lead;
  constexpr unsigned char rare_leads_high = std::ranges::max(rare_rows, {}, &letter_row::lead).lead;
  static_assert(common_row.offset == 0x20);
  static_assert(std::ranges::all_of(
      rare_rows, [](const letter_row& row) { return row.offset == 0x20 || row.offset == 0x30; }));
  constexpr int sign = Upper ? -1 : 1;
  std::uint64_t carried[std::size(letter_rows)] = {};  // bit 0: a second byte after the row's lead
  std::uint64_t rare_carried = 0;                      // any of the rare rows' carried bits
  // The second bytes of a block that are letters of `row`, given its leads.
  auto row_letters = [&carried](std::size_t r, const auto& bytes, std::uint64_t leads) {
    const letter_row& row = letter_rows[r];
    const std::uint64_t seconds = (leads << 1) | carried[r];
    carried[r] = leads >> 63;
    const unsigned char first = Upper ? row.first + row.offset : row.first;
    const unsigned char last = Upper ? row.last + row.offset : row.last;
    return seconds & bytes.between(first, last);
  };
  blocks::for_each_block<Block>(source, false, [&](const blocks::text_block_of<Block>& b) {
    std::uint64_t by_0x20 =
        b.bytes.between(Upper ? 'a' : 'A', Upper ? 'z' : 'Z') & ~b.chars.second_bytes;
    by_0x20 |= row_letters(0, b.bytes, b.bytes.equal(common_row.lead) & b.chars.leads);
    std::uint64_t by_0x30 = 0;
    const std::uint64_t rare_leads =
        b.bytes.between(rare_leads_low, rare_leads_high) & b.chars.leads;
    if ((rare_leads | rare_carried) != 0) [[unlikely]] {
      rare_carried = 0;
      for (std::size_t r = 1; r < std::size(letter_rows); ++r) {
        const std::uint64_t leads = b.bytes.equal(letter_rows[r].lead) & rare_leads;
        (letter_rows[r].offset == 0x20 ? by_0x20 : by_0x30) |= row_letters(r, b.bytes, leads);
        rare_carried |= carried[r];
      }
    }
    b.bytes.write_added(by_0x20, static_cast<unsigned char>(sign * 0x20), by_0x30,
                        static_cast<unsigned char>(sign * 0x30), out + b.offset);
  });
}

template <bool Upper>
void write_case(text_view source, char* const out) {
  if constexpr (block::cheap_masks) {
    write_case_by_masks<Upper, block>(source, out);
  } else {
    write_case_by_rows<Upper>(source, out);
  }
}

// The full-width forms that the normalisation changes, A3 FB, A3 FD and A3
// AC, each a second byte less 0x80 from its ASCII form: the lead goes and the
// second byte's high bit is cleared.
constexpr unsigned char full_width_lead = 0xA3;
constexpr unsigned char full_width_seconds[] = {0xFB, 0xFD, 0xAC};  // { } ,

bool is_full_width_second(unsigned char byte) {
  return std::ranges::find(full_width_seconds, byte) != std::end(full_width_seconds);
}

// With words alone, the library's memchr finds the leads faster than a
// block's masks; a boundary tracker tells which of them start characters.
// Unused by the vector levels.
[[maybe_unused]] char* write_full_width_normalised_by_runs(text_view text, char* out) {
  scan::boundary_tracker boundaries(text, 0);
  std::size_t copied = 0;
  for (std::size_t pos = 0;;) {
    const std::size_t lead = scan::find_byte(text, pos, full_width_lead);
    if (lead + 1 >= text.size()) break;
    if (!boundaries.at(lead)) {
      pos = lead + 1;
      continue;
    }
    pos = lead + 2;
    boundaries.restart_at(pos);
    if (!is_full_width_second(static_cast<unsigned char>(text[lead + 1]))) continue;
    std::memcpy(out, text.data() + copied, lead - copied);
    out += lead - copied;
    *out++ = static_cast<char>(text[lead + 1] ^ 0x80);
    copied = pos;
  }
  std::memcpy(out, text.data() + copied, text.size() - copied);
  return out + (text.size() - copied);
}

}  // namespace

// The block masks find the leads at character boundaries followed by one of
// the second bytes; one pass does what replacing each of the three
// characters in turn does, since a two-byte character becoming one byte
// leaves every later boundary in place. Where a compress packs a block at
// once, each block is written without its leads and with its seconds changed;
// elsewhere the runs between them are copied.
char* write_full_width_normalised(text_view text, char* out) {
  if constexpr (block::finds_slower_than_memchr) {
    return write_full_width_normalised_by_runs(text, out);
  }
  std::size_t copied = 0;          // where the text is copied up to, outside a compress
  std::uint64_t second_first = 0;  // a second byte to change begins the block
  blocks::for_each_block<block>(text, false, [&](const auto& b) {
    std::uint64_t leads = b.bytes.equal(full_width_lead) & b.chars.leads;
    // the run path looks for the seconds only where a lead may need them; a
    // branch the compress would mispredict
    if (block::packs_at_once || leads != 0) {
      std::uint64_t seconds = 0;
      for (const unsigned char second : full_width_seconds) seconds |= b.bytes.equal(second);
      const std::size_t next = b.offset + blocks::size;
      const bool next_is_second =
          next < text.size() && is_full_width_second(static_cast<unsigned char>(text[next]));
      leads &= (seconds >> 1) | std::uint64_t{next_is_second} << 63;
    }
    if constexpr (block::packs_at_once) {
      out = b.bytes.write_kept_flipped(~leads & b.present, (leads << 1) | second_first, 0x80, out);
    } else {
      for (std::uint64_t rest = leads; rest != 0; rest &= rest - 1) {
        const std::size_t lead = b.offset + static_cast<std::size_t>(std::countr_zero(rest));
        std::memcpy(out, text.data() + copied, lead - copied);
        out += lead - copied;
        *out++ = static_cast<char>(text[lead + 1] ^ 0x80);
        copied = lead + 2;
      }
    }
    second_first = leads >> 63;
  });
  if constexpr (!block::packs_at_once) {
    std::memcpy(out, text.data() + copied, text.size() - copied);
    out += text.size() - copied;
  }
  return out;
}

void write_upper_case(text_view text, char* out) {
  write_case<true>(text, out);
}
void write_lower_case(text_view text, char* out) {
  write_case<false>(text, out);
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
