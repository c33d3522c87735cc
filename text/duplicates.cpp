#include <algorithm>  // std::count, std::min
#include <bit>        // std::bit_ceil, std::countr_zero
#include <bitset>
#include <cstdint>
#include <functional>  // std::hash
#include <vector>

#include "text/blocks.hpp"
#include "text/commands.hpp"
#include "text/scan.hpp"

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
    new_starts_[k] = first >= 0x80 ? !met_[k] : single_is_new(first) | single_is_new(second);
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
// single-byte ones, with nothing to branch on; only a block with a new
// character, and the last, whose keys would read past the text, are walked
// character by character.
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

// Ignoring case, ASCII capitals standing as single-byte characters read as
// their small letters. Lines start characters, so each steps from its start.
// No branch on the bytes, which are too mixed to predict.
void fold_into(text_view bytes, text& out) {
  out.assign(bytes);
  bool second_byte = false;
  for (char& byte : out) {
    const auto c = static_cast<unsigned char>(byte);
    const bool boundary = !second_byte;
    byte = static_cast<char>(c | ((boundary & is_ascii_upper(c)) << 5));
    second_byte = second_byte_follows(boundary, c);
  }
}

// The lines seen so far, as places in the source, in an open-addressing
// table: one probe is one cache line, where a node-based set chases pointers.
class line_set {
 public:
  // Room for `expected` lines without growing; a slot is 24 bytes and the
  // table at most half full, so at most 96 bytes a line.
  line_set(text_view source, case_sense sense, std::size_t expected)
      : source_(source),
        folded_(sense == case_sense::ascii_folded),
        slots_(std::bit_ceil(2 * expected + 64)) {}

  std::size_t hash(std::size_t start, std::size_t length) {
    const text_view line = source_.substr(start, length);
    if (folded_) fold_into(line, folded_line_);
    return std::hash<text_view>{}(folded_ ? text_view(folded_line_) : line) |
           1;  // 0 marks empty slots
  }

  // The slot a hash probes first, fetched ahead of its use: the table is far
  // larger than the caches, so waiting for each probe would dominate.
  void prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

  // Whether no earlier line equals this one; remembers it.
  bool insert(std::size_t start, std::size_t length, std::size_t hash) {
    const text_view line = source_.substr(start, length);
    if (2 * (count_ + 1) > slots_.size()) grow();
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      slot& s = slots_[i];
      if (s.hash == 0) {
        s = {hash, start, length};
        ++count_;
        return true;
      }
      if (s.hash == hash && equal(source_.substr(s.start, s.length), line)) return false;
    }
  }

 private:
  struct slot {
    std::size_t hash;  // 0: empty
    std::size_t start, length;
  };

  bool equal(text_view a, text_view b) const {
    if (a.size() != b.size()) return false;
    if (!folded_) return a == b;
    std::size_t at = 0;
    for (const text_view character : characters(a)) {
      const auto x = static_cast<unsigned char>(character[0]),
                 y = static_cast<unsigned char>(b[at]);
      // a double-byte character, or a lone lead byte, compares exactly
      if (is_lead_byte(x) ? character != b.substr(at, character.size())
                          : ascii_lower(x) != ascii_lower(y)) {
        return false;
      }
      at += character.size();
    }
    return true;
  }

  void grow() {
    std::vector<slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    for (const slot& s : old) {
      if (s.hash == 0) continue;
      std::size_t i = s.hash & (slots_.size() - 1);
      while (slots_[i].hash != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
  }

  text_view source_;
  bool folded_;
  std::vector<slot> slots_;
  std::size_t count_ = 0;
  text folded_line_;  // scratch for the folded form of the line being hashed
};

}  // namespace

// Empties every line that equals an earlier line, keeping its line break, so
// the line count stays. Lines are the pieces between CR LF pairs found at
// character boundaries; a final CR LF starts no line.
text delete_repeated_lines(text_view source, case_sense sense) {
  // Every line but the last ends at a CR, so their count bounds the lines;
  // the table starts at that size, but never above twice the text's size,
  // where it grows only as new lines arrive.
  const auto line_breaks = static_cast<std::size_t>(std::count(source.begin(), source.end(), '\r'));
  line_set earlier(source, sense, std::min(line_breaks + 1, source.size() / 48));
  text result;
  result.reserve(source.size());
  // Lines wait in a short queue between hashing and their turn, so that the
  // table's slots arrive in the cache before they are needed; they are still
  // decided one by one, in order.
  struct line {
    std::size_t start, length, hash;
    bool line_break;
  };
  constexpr std::size_t lookahead = 16;
  line queue[lookahead];
  std::size_t queued = 0, next = 0;
  auto decide = [&](const line& l) {
    if (earlier.insert(l.start, l.length, l.hash)) result.append(source.substr(l.start, l.length));
    if (l.line_break) result.append("\r\n");
  };
  auto add = [&](std::size_t start, std::size_t end, bool line_break) {
    const line l{start, end - start, earlier.hash(start, end - start), line_break};
    earlier.prefetch(l.hash);
    if (queued == lookahead)
      decide(queue[next]);
    else
      ++queued;
    queue[next] = l;
    next = (next + 1) % lookahead;
  };
  // A CR at a boundary is a character, so the LF after it is one too.
  scan::boundary_tracker boundaries(source, 0);
  std::size_t line_start = 0;
  for (std::size_t cr = scan::find_byte(source, 0, '\r'); cr + 1 < source.size();
       cr = scan::find_byte(source, cr + 1, '\r')) {
    if (source[cr + 1] != '\n' || !boundaries.at(cr)) continue;
    add(line_start, cr, true);
    line_start = cr + 2;
    boundaries.restart_at(line_start);
  }
  if (line_start < source.size()) add(line_start, source.size(), false);
  for (std::size_t k = 0; k < queued; ++k)
    decide(queue[(next + lookahead - queued + k) % lookahead]);
  return result;
}

}  // namespace mosuo
