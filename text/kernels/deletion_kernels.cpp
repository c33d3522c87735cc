// The deletions' block loops: spaces, and pairs of single-byte characters (CR
// LF above all). The repeated deletion's bulk move is a scan
// (kernels/scan_kernels.cpp).
#include "text/kernels/level.hpp"

namespace mosuo::MOSUO_LEVEL {

constexpr unsigned char space = 0x20;
constexpr unsigned char full_width_space_byte = 0xA1;  // A1 A1

// ASCII spaces and full-width spaces at character boundaries dropped; a
// full-width space may begin in one block and end in the next.
char* write_without_spaces(text_view t, char* out) {
  bool drop_first = false;  // the second byte of a full-width space begun in the block before
  blocks::for_each_block<block>(t, false, [&](const blocks::text_block_of<block>& b) {
    const std::uint64_t a1 = b.bytes.equal(full_width_space_byte);
    const std::size_t next = b.offset + blocks::size;
    const std::uint64_t a1_after =
        (a1 >> 1) | (std::uint64_t{next < t.size() &&
                                   static_cast<unsigned char>(t[next]) == full_width_space_byte}
                     << 63);
    const std::uint64_t full_width_leads = b.chars.leads & a1 & a1_after;
    const std::uint64_t drop = (b.bytes.equal(space) & ~b.chars.second_bytes) | full_width_leads |
                               (full_width_leads << 1) | std::uint64_t{drop_first};
    out = b.bytes.write_kept(~drop & b.present, out);
    drop_first = (full_width_leads >> 63) != 0;
  });
  return out;
}

// The repeated deletion of a sub-text of two different bytes below 0x80, CR
// LF the most common, of a piece of text that starts at a character boundary
// (a stream's block, or the whole text), written at `out`: the stack needs no
// marks, since removing two single-byte characters at a boundary leaves every
// other byte starting a character or not as it did in the source, and the only
// bytes a `second` byte can remove are the `first` bytes at the top that start
// characters, counted as `open`. Any other byte closes them, so between two
// `first` bytes the text moves in bulk; the block masks tell where the `first`
// bytes are and which start characters. The `held` open `first` bytes of the
// blocks before come first; those open at the end are held in turn,
// unwritten, unless the text `ends`. `out` has room for `held` bytes and the
// piece's, and for a block past them.
char* delete_pairs(text_view piece, char first, char second, bool ends, std::size_t& held,
                   char* out) {
  std::memset(out, first, held);
  std::size_t read = 0, top = held, open = held;
  auto move_up_to = [&](std::size_t end) {
    for (; open > 0 && read < end && piece[read] == second; --open, ++read) --top;
    if (read < end) {
      std::memcpy(out + top, piece.data() + read, end - read);
      top += end - read;
      open = 0;
      read = end;
    }
  };
  blocks::for_each_block<block>(piece, false, [&](const blocks::text_block_of<block>& b) {
    const std::uint64_t firsts = b.bytes.equal(static_cast<unsigned char>(first)) & b.present;
    if constexpr (block::packs_at_once) {
      // With nothing open before the block and no two `first` bytes that
      // start characters side by side, none can stay open past the byte after
      // it, so the pairs are exactly those of the block's own bytes: a
      // `first` that starts a character and a `second` after it.
      move_up_to(b.offset);
      const std::uint64_t starting = firsts & ~b.chars.second_bytes;
      if (open == 0 && (starting & (starting << 1)) == 0) {
        const std::uint64_t pairs =
            starting & (b.bytes.equal(static_cast<unsigned char>(second)) >> 1);
        top = static_cast<std::size_t>(
            b.bytes.write_kept(~(pairs | pairs << 1) & b.present, out + top) - out);
        // a `first` that ends the block waits for the next
        const int last = 63 - std::countl_zero(b.present);
        open = starting >> last & 1;
        read = b.offset + static_cast<std::size_t>(last) + 1;
        return;
      }
    }
    for (std::uint64_t rest = firsts; rest != 0; rest &= rest - 1) {
      const int k = std::countr_zero(rest);
      move_up_to(b.offset + static_cast<std::size_t>(k));
      out[top++] = first;
      open = (b.chars.second_bytes >> k & 1) != 0 ? 0 : open + 1;
      read = b.offset + static_cast<std::size_t>(k) + 1;
    }
  });
  move_up_to(piece.size());
  held = ends ? 0 : open;
  return out + (top - held);
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
