#include "model/line_breaker.hpp"

#include <algorithm>

namespace mosuo::field {
namespace {

// White space past the line's end hangs up to this many field widths; more
// of it wraps, so that no line grows without bound.
constexpr advance hanging_widths = 4;

struct contiguous_bytes {
  const char* data;
  unsigned char operator[](std::int64_t at) const { return static_cast<unsigned char>(data[at]); }
};

template <class Bytes>
wrap_step step(const Bytes& bytes, std::int64_t size, std::int64_t start, const code_page_map& map,
               const advance_table& advances, const std::array<advance, 256>& plain_widths,
               advance width) {
  const advance space_width = advances.single(' ');
  advance x = 0;
  std::int64_t last_break = start;
  break_kind before = break_kind::opening;  // no break before the line's first character
  bool holds_text = false;                  // white space alone at a line's start offers no break
  std::int64_t at = start;
  // The bytes read so far: those of the character at `at` and the one after.
  const auto ends_at = [&](std::int64_t next) {
    return wrap_step{next, std::min(size, at + line_breaker::lookahead)};
  };
  while (at < size) {
    const auto [length, code, wide] = measure_character(bytes, size, at, x, map, advances);
    const break_kind kind = length == 2 ? map.pair_kind[code] : map.single_kind[code];
    if (kind == break_kind::line_feed) return ends_at(at + 1);
    if (code == '\r' && at + 1 < size && bytes[at + 1] == '\n') return ends_at(at + 2);
    if (at > start) {
      if (holds_text && breaks_between(before, kind)) last_break = at;
      const bool overflows =
          kind == break_kind::space ? x > hanging_widths * width : x + wide > width;
      if (overflows) return ends_at(last_break > start ? last_break : at);
    }
    x += wide;
    holds_text = holds_text || kind != break_kind::space;
    before = kind;
    at += length;
    // Inside a run of plain bytes after text no break is possible: only the
    // width grows, until a byte overflows it or ends the run. A single space
    // between plain bytes hangs, never overflowing here, and offers a break
    // before the byte after it (a hex dump is such runs, words of prose too).
    if (holds_text && (kind == break_kind::ordinary || kind == break_kind::closing)) {
      while (at < size) {
        advance plain = plain_widths[bytes[at]];
        if (plain == 0) {
          if (bytes[at] != ' ' || at + 1 == size) break;
          const unsigned char next = bytes[at + 1];
          plain = plain_widths[next];
          if (plain == 0 || map.single_kind[next] != break_kind::ordinary) break;
          x += space_width;
          last_break = ++at;
          if (x + plain > width) return ends_at(at);
        } else if (x + plain > width) {
          break;
        }
        x += plain;
        ++at;
      }
    }
    // Between Chinese characters a line may always break: each one that
    // fits is the last break so far.
    if (holds_text && kind == break_kind::ideographic) {
      while (at + 1 < size) {
        const unsigned index = code_page_map::pair_index(bytes[at], bytes[at + 1]);
        if (map.pair_kind[index] != break_kind::ideographic || map.pair_unit[index] == 0) break;
        const advance pair = advances.pair(index);
        if (x + pair > width) break;
        last_break = at;
        x += pair;
        at += 2;
      }
    }
  }
  return {size, size};
}

}  // namespace

line_breaker::line_breaker(const code_page_map& map, const advance_table& advances, advance width)
    : map_(&map), advances_(&advances), width_(width) {
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    const break_kind kind = map.single_kind[byte];
    const bool plain = (kind == break_kind::ordinary || kind == break_kind::closing) &&
                       byte != '\r' && byte != '\t';
    plain_widths_[byte] = plain ? advances.single(static_cast<unsigned char>(byte)) : 0;
  }
}

wrap_step line_breaker::step(const piece_buffer& bytes, std::int64_t start) const {
  if (const auto whole = bytes.whole())
    return field::step(contiguous_bytes{whole->data()}, bytes.size(), start, *map_, *advances_,
                       plain_widths_, width_);
  return field::step(bytes, bytes.size(), start, *map_, *advances_, plain_widths_, width_);
}

}  // namespace mosuo::field
