// The scans for the places where a match can begin, alone or moving the text
// they pass over.
#include <algorithm>  // min, mismatch

#include "text/character_marks.hpp"
#include "text/kernels/level.hpp"
#include "text/scan.hpp"

namespace mosuo::MOSUO_LEVEL {
namespace {

// The first index from `from` on where a match can begin (scan::match_start),
// or the text's size; each block up to that index's is handed to `pass` with
// its start. The blocks start at `from`, wherever it lies; the last bytes,
// fewer than a block, are read from a copy padded with zero bytes, which no
// match begins with. `start` is a copy, which the writes of `pass` cannot
// change, so its bytes stay in registers. With vectors the second bytes are
// looked at in every block, as a branch on the first would mispredict; with
// words, whose masks cost more, only in blocks with a first byte.
template <typename Pass>
[[gnu::always_inline]] inline std::size_t scan_to_start(text_view text, std::size_t from,
                                                        const scan::match_start start,
                                                        Pass&& pass) {
  auto either = [](const block& blk, const unsigned char(&bytes)[2]) {
    return bytes[0] == bytes[1] ? blk.equal(bytes[0]) : blk.equal(bytes[0]) | blk.equal(bytes[1]);
  };
  for (std::size_t at = from; at < text.size(); at += blocks::size) {
    blocks::fetch_ahead(text.data() + at);
    const std::size_t rest = text.size() - at;
    char padded[blocks::size];
    const char* bytes = text.data() + at;
    if (rest < blocks::size) {
      std::memset(padded, 0, sizeof padded);
      std::memcpy(padded, bytes, rest);
      bytes = padded;
    }
    const block blk(bytes);
    std::uint64_t hits = either(blk, start.first);
    if (!start.any_second && (!block::finds_slower_than_memchr || hits != 0)) {
      // the byte after each, the next block's first after the last; the
      // text's last byte may begin a match of its own
      const auto next = static_cast<unsigned char>(rest > blocks::size ? bytes[blocks::size] : 0);
      const bool next_follows = next == start.second[0] || next == start.second[1];
      const std::uint64_t last = rest <= blocks::size ? std::uint64_t{1} << (rest - 1) : 0;
      hits &= (either(blk, start.second) >> 1) | std::uint64_t{next_follows} << 63 | last;
    }
    if (rest < blocks::size) hits &= (std::uint64_t{1} << rest) - 1;
    pass(blk, at);
    if (hits != 0) return at + static_cast<std::size_t>(std::countr_zero(hits));
  }
  return text.size();
}

// With words alone, a single first byte is found faster by the library's
// memchr, and either of two by a word at a time, than by a block's masks; the
// byte after each is looked at on its own. Unused by the vector levels.
[[maybe_unused]] std::size_t find_start_by_words(text_view text, std::size_t from,
                                                 const scan::match_start& start) {
  const unsigned char a = start.first[0], b = start.first[1];
  auto next_first = [&](std::size_t at) {
    if (a == b) return scan::find_byte(text, at, a);
    const std::uint64_t as = machine_words::ones * a, bs = machine_words::ones * b;
    for (; text.size() - at >= 8; at += 8) {
      const std::uint64_t word = machine_words::load(text.data() + at);
      // exact up to the first byte found
      if (const std::uint64_t found = machine_words::zero_bytes(word ^ as) | machine_words::zero_bytes(word ^ bs)) {
        return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
      }
    }
    while (at < text.size() && text[at] != static_cast<char>(a) &&
           text[at] != static_cast<char>(b)) {
      ++at;
    }
    return at;
  };
  for (std::size_t at = next_first(from); at < text.size(); at = next_first(at + 1)) {
    if (start.any_second || at + 1 == text.size()) return at;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if (next == start.second[0] || next == start.second[1]) return at;
  }
  return text.size();
}

}  // namespace

std::size_t find_start(text_view text, std::size_t from, const scan::match_start& start) {
  if constexpr (block::finds_slower_than_memchr) return find_start_by_words(text, from, start);
  return scan_to_start(text, from, start, [](const block&, std::size_t) {});
}

std::size_t copy_to_start(text_view source, std::size_t from, const scan::match_start& start,
                          bool boundary, char* kept, character_marks& marks, std::size_t top) {
  bool first_is_second_byte = !boundary;
  return scan_to_start(source, from, start, [&](const block& blk, std::size_t at) {
    const blocks::character_masks chars = blocks::step(blk.high, first_is_second_byte);
    blk.write(kept + top + (at - from));
    marks.set_block(top + (at - from), ~chars.second_bytes);
    first_is_second_byte = chars.next_starts_with_second_byte;
  });
}

void write_folded(text_view text, char* out) {
  blocks::for_each_block<block>(text, false, [&](const blocks::text_block_of<block>& b) {
    blocks::write_folded(b.bytes, b.chars.second_bytes, out + b.offset);
  });
}

// A block at a time while both the source and `expected` have one; at a
// block that differs, the bytes up to the difference count. The block is
// copied whole and its marks set before it is compared: the stack's room
// past the top takes what does not match.
std::size_t copy_while_matching(text_view source, std::size_t from, text_view expected, bool folded,
                                bool boundary, char* kept, character_marks& marks,
                                std::size_t top) {
  const std::size_t most = std::min(source.size() - from, expected.size());
  bool first_is_second_byte = !boundary;
  for (std::size_t done = 0; most - done >= blocks::size; done += blocks::size) {
    const block blk(source.data() + from + done);
    const blocks::character_masks chars = blocks::step(blk.high, first_is_second_byte);
    blk.write(kept + top + done);
    marks.set_block(top + done, ~chars.second_bytes);
    char canonical[blocks::size];
    const char* read_as = blk.bytes;
    if (folded) {
      blocks::write_folded(blk, chars.second_bytes, canonical);
      read_as = canonical;
    }
    const char* const want = expected.data() + done;
    if (std::memcmp(read_as, want, blocks::size) != 0) {
      return done + static_cast<std::size_t>(
                        std::mismatch(read_as, read_as + blocks::size, want).first - read_as);
    }
    first_is_second_byte = chars.next_starts_with_second_byte;
  }
  return most - most % blocks::size;
}

}  // namespace mosuo::MOSUO_LEVEL

#include "text/kernels/level_end.hpp"
