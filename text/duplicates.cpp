#include <algorithm>  // std::count, std::min
#include <bit>        // std::countl_zero, std::countr_zero, std::popcount
#include <bitset>
#include <cstdint>
#include <vector>

#include "text/blocks.hpp"
#include "text/commands.hpp"
#include "text/line_hash.hpp"
#include "text/line_set.hpp"
#include "text/scan.hpp"  // boundary_tracker

namespace mosuo {
namespace {

// The characters met so far, by key: a single-byte character's is its byte,
// a double-byte character's its two bytes read as a 16-bit number, lead byte
// low. For whole blocks there is a second table, of the keys of the two bytes
// at any character's start: for a double-byte character its own key, for a
// single-byte one its byte with the byte after it, so that one lookup answers
// for two single-byte characters in a row. A byte a key rather than a bit:
// the lookup is one load. Ignoring case marks both cases of a letter, so no
// lookup folds.
class character_set {
 public:
  explicit character_set(case_sense sense) : folded_(sense == case_sense::ascii_folded) {}

  // Not 0 if a character at `bytes` is new: a double-byte character, or a
  // single-byte one and, if the byte after it is one too, that character.
  std::uint8_t any_new(const char* bytes) const { return new_starts_[key(bytes)]; }
  // Made when the first block is looked up whole: a short text never needs it.
  void prepare_lookups() {
    if (!new_starts_.empty()) return;
    new_starts_.resize(0x10000);
    for (unsigned k = 0; k < 0x10000; ++k) refresh(k);
  }

  // Whether the character is new; it is met from now on.
  bool add_single(unsigned char byte) {
    if (met_[byte]) return false;
    meet_single(byte);
    if (folded_ && (is_ascii_upper(byte) || is_ascii_upper(byte ^ 0x20))) meet_single(byte ^ 0x20);
    return true;
  }
  bool add_pair(const char* bytes) {
    const std::uint16_t k = key(bytes);
    if (met_[k]) return false;
    met_[k] = true;
    if (!new_starts_.empty()) new_starts_[k] = 0;
    return true;
  }

 private:
  static std::uint16_t key(const char* bytes) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                      static_cast<unsigned char>(bytes[1]) << 8);
  }
  bool single_is_new(unsigned byte) const { return byte < 0x80 && !met_[byte]; }
  void refresh(unsigned k) {
    const unsigned first = k & 0xFF, second = k >> 8;
    new_starts_[k] = first >= 0x80 ? !met_[k] : single_is_new(first) || single_is_new(second);
  }
  void meet_single(unsigned byte) {
    met_[byte] = true;
    if (new_starts_.empty()) return;
    // the keys that start with it or have it second
    for (unsigned other = 0; other < 0x100; ++other) {
      refresh(byte | other << 8);
      refresh(other | byte << 8);
    }
  }

  bool folded_;
  std::bitset<0x10000> met_;
  std::vector<std::uint8_t> new_starts_;  // not 0 while a character of the key is new
};

// Every other bit of each run of bits, from the run's first.
constexpr std::uint64_t every_other(std::uint64_t bits) {
  const std::uint64_t starts = bits & ~(bits << 1);
  return (blocks::runs_from(bits, starts & blocks::even_bits) & blocks::even_bits) |
         (blocks::runs_from(bits, starts & blocks::odd_bits) & blocks::odd_bits);
}

}  // namespace

// Keeps the first copy of every character. A double-byte character stays or
// goes whole; a lone lead byte at the end is a character of its own, which no
// other character equals. Once most characters have been met, a block of 64
// bytes is one lookup for each double-byte character and for each two
// single-byte ones, and a single branch on all of them; only a block with a
// new character, and the last, whose keys would read past the text, are
// walked character by character.
text delete_repeated_characters(text_view source, case_sense sense) {
  constexpr std::size_t most_kept = 0x80 + 2 * 0x80 * 0x100 + 1;  // each character once
  character_set met(sense);
  text result;
  result.reserve(std::min(source.size(), most_kept));
  blocks::for_each_block(source, false, [&](const blocks::text_block& b) {
    const char* bytes = b.bytes.bytes;
    std::uint64_t pairs = b.chars.leads & b.present, lone = 0;
    const std::uint64_t singles = b.present & ~b.chars.leads & ~b.chars.second_bytes;
    const bool last = b.offset + blocks::size >= source.size();
    if (last) {
      // a lead byte last in the text has no second byte
      lone = pairs & std::uint64_t{1} << (source.size() - 1 - b.offset);
      pairs &= ~lone;
    } else {
      met.prepare_lookups();
      std::uint8_t fresh = 0;
      for (std::uint64_t m = every_other(singles) | pairs; m != 0; m &= m - 1)
        fresh |= met.any_new(bytes + std::countr_zero(m));
      if (!fresh) return;
    }
    for (std::uint64_t m = singles | pairs | lone; m != 0; m &= m - 1) {
      const int k = std::countr_zero(m);
      if (pairs >> k & 1) {
        if (met.add_pair(bytes + k)) result.append(bytes + k, 2);
      } else if (lone >> k & 1 || met.add_single(static_cast<unsigned char>(bytes[k]))) {
        result.push_back(bytes[k]);
      }
    }
  });
  return result;
}

namespace {

// Calls `visit` with the place of every line break, a CR LF pair whose CR
// starts a character, so that the LF after it starts one too, and with the
// end of the last second byte below 0x80 met so far, which a line reaches
// only if it has such a second byte; returns that end for the last line.
template <typename Visit>
std::size_t for_each_line_break(text_view text, Visit&& visit) {
  std::size_t low_second_bytes_end = 0;
  // inlined, so that the block's masks stay in registers
  blocks::for_each_block(
      text, false, [&](const blocks::text_block& b) __attribute__((always_inline)) {
        const std::size_t next = b.offset + blocks::size;
        if (const std::uint64_t low = b.chars.second_bytes & ~b.bytes.high & b.present) {
          low_second_bytes_end = next - static_cast<std::size_t>(std::countl_zero(low));
        }
        const std::uint64_t lf_after =
            b.bytes.equal('\n') >> 1 | std::uint64_t{next < text.size() && text[next] == '\n'}
                                           << 63;
        for (std::uint64_t breaks =
                 b.bytes.equal('\r') & lf_after & ~b.chars.second_bytes & b.present;
             breaks != 0; breaks &= breaks - 1) {
          visit(b.offset + static_cast<std::size_t>(std::countr_zero(breaks)),
                low_second_bytes_end);
        }
      });
  return low_second_bytes_end;
}

// At most how many different lines a text holds. Every line but the last
// ends at a CR, so their count bounds the lines, and counting goes as fast as
// reading. Where the lines are short on average, many may be short ones that
// repeat: a second pass finds the lines, and counts every line of four bytes
// or more but only as many of the shorter ones as there are texts of three
// bytes or fewer.
std::size_t most_different_lines(text_view text) {
  std::size_t crs = 0, at = 0;
  for (; text.size() - at >= blocks::size; at += blocks::size)
    crs += static_cast<std::size_t>(std::popcount(blocks::block(text.data() + at).equal('\r')));
  crs += static_cast<std::size_t>(std::count(text.begin() + at, text.end(), '\r'));
  if (crs < text.size() / 32) return crs + 1;
  constexpr std::size_t short_texts = 1 + 0x100 + 0x10000 + 0x1000000;
  std::size_t long_lines = 0, short_lines = 0, start = 0;
  auto count = [&](std::size_t end) {
    const bool long_line = end - start > 3;
    long_lines += long_line;
    short_lines += !long_line;
  };
  for_each_line_break(text, [&](std::size_t cr, std::size_t) {
    count(cr);
    start = cr + 2;
  });
  if (start < text.size()) count(text.size());
  return long_lines + std::min(short_lines, short_texts);
}

// Hands over the source but the lines that repeat earlier ones, in pieces.
// Lines wait in a short queue between hashing and their turn, so that the
// table's slots arrive in the cache before they are needed; they are still
// decided one by one, in order.
template <bool Folded>
void keep_first_lines(text_view source, const piece_sink& piece) {
  line_set earlier(source, Folded ? case_sense::ascii_folded : case_sense::exact,
                   most_different_lines(source));
  std::size_t kept_from = 0;  // the start of the bytes not yet handed over
  struct line {
    std::size_t start, length;
    std::uint64_t hash;
  };
  constexpr std::size_t lookahead = 16;
  line queue[lookahead];
  std::size_t queued = 0, next = 0;
  auto decide = [&](const line& l) {
    if (earlier.insert(l.start, l.length, l.hash)) return;
    if (l.start > kept_from) piece(source.substr(kept_from, l.start - kept_from));
    kept_from = l.start + l.length;
  };
  auto add = [&](std::size_t start, std::size_t end, std::size_t low_second_bytes_end) {
    if (start == end) return;  // removing an empty line changes nothing
    const line l{start, end - start,
                 line_hash::hash<Folded>(source, start, end - start, low_second_bytes_end > start)};
    earlier.prefetch(l.hash);
    if (queued == lookahead) {
      decide(queue[next]);
    } else {
      ++queued;
    }
    queue[next] = l;
    next = (next + 1) % lookahead;
  };
  std::size_t line_start = 0;
  const std::size_t low_second_bytes_end =
      for_each_line_break(source, [&](std::size_t cr, std::size_t low_end) {
        add(line_start, cr, low_end);
        line_start = cr + 2;
      });
  // A last line that ends in a lone lead byte equals no earlier line, which
  // would have taken the CR after it as that byte's second.
  const text_view last = source.substr(line_start);
  if (!last.empty() && scan::boundary_tracker(last, 0).at(last.size())) {
    add(line_start, source.size(), low_second_bytes_end);
  }
  for (std::size_t k = 0; k < queued; ++k)
    decide(queue[(next + lookahead - queued + k) % lookahead]);
  if (kept_from < source.size()) piece(source.substr(kept_from));
}

}  // namespace

// Empties every line that equals an earlier line, keeping its line break, so
// the line count stays. Lines are the pieces between CR LF pairs found at
// character boundaries; a final CR LF starts no line.
void delete_repeated_lines(text_view source, case_sense sense, const piece_sink& piece) {
  if (sense == case_sense::ascii_folded) {
    keep_first_lines<true>(source, piece);
  } else {
    keep_first_lines<false>(source, piece);
  }
}

text delete_repeated_lines(text_view source, case_sense sense) {
  text result;
  result.reserve(source.size());
  delete_repeated_lines(source, sense, [&](text_view piece) { result.append(piece); });
  return result;
}

}  // namespace mosuo
