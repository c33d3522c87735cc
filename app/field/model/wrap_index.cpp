#include "model/wrap_index.hpp"

#include <vector>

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
std::int64_t next_start(const Bytes& bytes, std::int64_t size, std::int64_t start,
                        const code_page_map& map, const advance_table& advances,
                        const std::array<advance, 256>& plain_widths, advance width) {
  const advance space_width = advances.single(' ');
  advance x = 0;
  std::int64_t last_break = start;
  break_kind before = break_kind::opening;  // no break before the line's first character
  bool holds_text = false;                  // white space alone at a line's start offers no break
  std::int64_t at = start;
  while (at < size) {
    const auto [length, code, wide] = measure_character(bytes, size, at, x, map, advances);
    const break_kind kind = length == 2 ? map.pair_kind[code] : map.single_kind[code];
    if (kind == break_kind::line_feed) return at + 1;
    if (code == '\r' && at + 1 < size && bytes[at + 1] == '\n') return at + 2;
    if (at > start) {
      if (holds_text && breaks_between(before, kind)) last_break = at;
      const bool overflows =
          kind == break_kind::space ? x > hanging_widths * width : x + wide > width;
      if (overflows) return last_break > start ? last_break : at;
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
          if (x + plain > width) return at;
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
  return size;
}

struct gap_bytes {
  const gap_buffer& buffer;
  unsigned char operator[](std::int64_t at) const { return buffer[at]; }
};

}  // namespace

std::int64_t wrap_index::next_line_start(const gap_buffer& bytes, std::int64_t start) const {
  return next_start(gap_bytes{bytes}, bytes.size(), start, map_, advances_, plain_widths_, width_);
}

void wrap_index::rebuild(const gap_buffer& bytes) {
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    const break_kind kind = map_.single_kind[byte];
    const bool plain = (kind == break_kind::ordinary || kind == break_kind::closing) &&
                       byte != '\r' && byte != '\t';
    plain_widths_[byte] = plain ? advances_.single(static_cast<unsigned char>(byte)) : 0;
  }
  const std::int64_t size = bytes.size();
  starts_.clear();
  starts_.push_back(0);
  const auto wrap_all = [&](const auto& reader) {
    for (std::int64_t at = 0;;) {
      at = next_start(reader, size, at, map_, advances_, plain_widths_, width_);
      if (at >= size) break;
      starts_.push_back(at);
    }
  };
  const std::string_view first = bytes.piece_at(0);
  if (static_cast<std::int64_t>(first.size()) == size)
    wrap_all(contiguous_bytes{first.data()});
  else
    wrap_all(gap_bytes{bytes});
  if (size > 0 && bytes[size - 1] == '\n') starts_.push_back(size);
}

// Where a line breaks depends on the characters up to the one that overflows
// it, which lies in the next line or the one after; and the character before
// the edit may change with it (a lead byte gains or loses its trail, a CR its
// LF). So wrapping starts again two lines before the one holding that
// character, or at a line feed before it. From there lines are wrapped again
// until one starts where an old one did (moved by the edit): every line after
// it is the old one moved.
void wrap_index::update(const gap_buffer& bytes, std::int64_t at, std::int64_t removed,
                        std::int64_t inserted) {
  const std::int64_t size = bytes.size();
  const std::int64_t shift = inserted - removed;
  std::int64_t line = line_of(at > 0 ? at - 1 : 0);
  for (int back = 0; back < 2 && line > 0; ++back) {
    const std::int64_t start = starts_.at(line);
    if (bytes[start - 1] == '\n') break;  // a line feed ends every line before it
    --line;
  }
  const std::int64_t restart = starts_.at(line);
  std::vector<std::int64_t> fresh;
  for (std::int64_t from = restart;;) {
    const std::int64_t next = next_line_start(bytes, from);
    if (next >= size) break;
    if (next >= at + inserted && next - shift > restart) {
      const std::int64_t old = starts_.find(next - shift);
      if (starts_.at(old) == next - shift) {
        starts_.splice(line + 1, old, fresh, shift);
        return;
      }
    }
    fresh.push_back(next);
    from = next;
  }
  // The empty line after a final line feed, unless it is where wrapping restarted.
  if (size > restart && bytes[size - 1] == '\n') fresh.push_back(size);
  starts_.splice(line + 1, starts_.count(), fresh, 0);
}

}  // namespace mosuo::field
