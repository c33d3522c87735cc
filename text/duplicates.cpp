#include <algorithm>  // std::min
#include <cstdint>

#include "text/blocks.hpp"
#include "text/characters_met.hpp"
#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "text/line_hash.hpp"
#include "text/line_set.hpp"
#include "text/scan.hpp"  // boundary_tracker

namespace mosuo {

// Keeps the first copy of every character. A double-byte character stays or
// goes whole; a lone lead byte at the end is a character of its own, which no
// other character equals. The blocks of 64 bytes whose characters have all
// been met pass in bulk (the kernels' find_new_character_block); the others,
// and the last, are walked character by character.
text delete_repeated_characters(text_view source, case_sense sense, work_watch* watch) {
  work_watch::part progress(watch, 1.0, source.size());
  constexpr std::size_t most_kept = 0x80 + 2 * 0x80 * 0x100 + 1;  // each character once
  characters_met met(sense);
  if (source.size() > blocks::size) met.prepare_lookups();
  text result;
  result.reserve(std::min(source.size(), most_kept));
  const auto find_new = active_kernels().find_new_character_block;
  bool first_is_second_byte = false;
  // the blocks are searched a stretch at a time, the watch told between
  std::size_t stretch_end = 0, reported = 0;
  for (std::size_t at = 0; at < source.size();) {
    if (at >= stretch_end) {
      progress.passed(at - reported);
      reported = at;
      stretch_end = std::min(source.size(), at + work_watch::step);
    }
    at = find_new(source.substr(0, stretch_end), at, first_is_second_byte, met);
    // the block's characters, the last of them perhaps reaching into the next
    const std::size_t end = std::min(at + blocks::size, source.size());
    std::size_t k = at + (first_is_second_byte ? 1 : 0);
    while (k < end) {
      const char* c = source.data() + k;
      if (!is_lead_byte(static_cast<unsigned char>(*c))) {
        if (met.add_single(static_cast<unsigned char>(*c))) result.push_back(*c);
        k += 1;
      } else if (k + 1 == source.size()) {  // a lone lead byte at the end
        result.push_back(*c);
        k += 1;
      } else {
        if (met.add_pair(c)) result.append(c, 2);
        k += 2;
      }
    }
    first_is_second_byte = k > end;
    at = end;
  }
  return result;
}

namespace {

// The part of a text that a call of the line break walk passed, from its
// start, as the folded comparison reads it (empty unless asked for).
struct folded_part {
  std::size_t start;
  text_view bytes;
};

// Calls `visit` with the place of every line break, a CR LF pair whose CR
// starts a character, so that the LF after it starts one too, with the end
// of the last second byte below 0x80 met so far, which a line reaches only if
// it has such a second byte, and with the part that holds the break, folded
// into `folded` unless it is null; returns that end for the last line.
template <typename Visit>
std::size_t for_each_line_break(text_view text, char* folded, work_watch::part& progress,
                                Visit&& visit) {
  const auto find = active_kernels().find_line_breaks;
  line_break_walk walk;
  line_break breaks[line_breaks_at_once];
  std::size_t reported = 0;
  while (walk.at < text.size()) {
    if (walk.at - reported >= work_watch::step) {
      progress.passed(walk.at - reported);
      reported = walk.at;
    }
    const std::size_t start = walk.at;
    const std::size_t found = find(text, walk, breaks, folded);
    const folded_part part{start, folded ? text_view(folded, walk.at - start) : text_view()};
    for (std::size_t k = 0; k < found; ++k) {
      visit(breaks[k].cr, breaks[k].low_second_bytes_end, part);
    }
  }
  return walk.low_second_bytes_end;
}

// Kept bytes are handed over in pieces of at least this many, or fewer where
// a repeated line ends them.
constexpr std::size_t handed_over_at_least = 16 * work_watch::step;

// The CRs are counted this many bytes at a time, between two looks at the
// watch.
constexpr std::size_t counted_at_once = 4 * work_watch::step;

// At most how many different lines a text holds. Every line but the last
// ends at a CR, so their count bounds the lines, and counting goes as fast as
// reading. Where the lines are short on average, many may be short ones that
// repeat: a second pass finds the lines, and counts every line of four bytes
// or more but only as many of the shorter ones as there are texts of three
// bytes or fewer.
std::size_t most_different_lines(text_view text, work_watch* watch) {
  std::size_t crs = 0;
  {
    work_watch::part counting(watch, 0.3, text.size());
    for (std::size_t at = 0; at < text.size(); at += counted_at_once) {
      const text_view stretch = text.substr(at, counted_at_once);
      crs += active_kernels().count_byte(stretch, '\r');
      counting.passed(stretch.size());
    }
  }
  if (crs < text.size() / 32) return crs + 1;
  work_watch::part walking(watch, 1.0, text.size());
  constexpr std::size_t short_texts = 1 + 0x100 + 0x10000 + 0x1000000;
  std::size_t long_lines = 0, short_lines = 0, start = 0;
  auto count = [&](std::size_t end) {
    const bool long_line = end - start > 3;
    long_lines += long_line;
    short_lines += !long_line;
  };
  for_each_line_break(text, nullptr, walking,
                      [&](std::size_t cr, std::size_t, const folded_part&) {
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
// Bounding the lines is about a tenth of the work, where they are short a
// sixth: a pass over the text at memory's speed, and one that finds the lines.
template <bool Folded>
void keep_first_lines(text_view source, const piece_sink& piece, work_watch* watch) {
  std::size_t most_lines = 0;
  {
    work_watch::part bounding(watch, 0.15, source.size());
    most_lines = most_different_lines(source, watch);
  }
  line_set earlier(source, Folded ? case_sense::ascii_folded : case_sense::exact, most_lines);
  work_watch::part deciding(watch, 1.0, source.size());
  std::size_t kept_from = 0;  // the start of the bytes not yet handed over
  struct line {
    std::size_t start, length;
    std::uint64_t hash;
  };
  constexpr std::size_t lookahead = 16;
  line queue[lookahead];
  std::size_t queued = 0, next = 0;
  // A long run of kept bytes goes out as the walk passes it, not at its end:
  // the sink's writing is spread over the walk and its looks at the watch.
  auto decide = [&](const line& l) {
    if (earlier.insert(l.start, l.length, l.hash)) {
      if (const std::size_t end = l.start + l.length; end - kept_from >= handed_over_at_least) {
        piece(source.substr(kept_from, end - kept_from));
        kept_from = end;
      }
      return;
    }
    if (l.start > kept_from) piece(source.substr(kept_from, l.start - kept_from));
    kept_from = l.start + l.length;
  };
  // Ignoring case, a line within the walk's part is hashed from the part's
  // folded bytes as they are, which is how the folded hash reads it.
  char folded[line_break_part_bytes];
  auto add = [&](std::size_t start, std::size_t end, std::size_t low_second_bytes_end,
                 const folded_part& part) {
    if (start == end) return;  // removing an empty line changes nothing
    const line l{
        start, end - start,
        Folded && start >= part.start
            ? line_hash::hash<false>(part.bytes, start - part.start, end - start)
            : line_hash::hash<Folded>(source, start, end - start, low_second_bytes_end > start)};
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
      for_each_line_break(source, Folded ? folded : nullptr, deciding,
                          [&](std::size_t cr, std::size_t low_end, const folded_part& part) {
                            add(line_start, cr, low_end, part);
                            line_start = cr + 2;
                          });
  // A last line that ends in a lone lead byte equals no earlier line, which
  // would have taken the CR after it as that byte's second.
  const text_view last = source.substr(line_start);
  if (!last.empty() && scan::boundary_tracker(last, 0).at(last.size())) {
    add(line_start, source.size(), low_second_bytes_end, {source.size(), {}});
  }
  for (std::size_t k = 0; k < queued; ++k)
    decide(queue[(next + lookahead - queued + k) % lookahead]);
  if (kept_from < source.size()) piece(source.substr(kept_from));
}

}  // namespace

// Empties every line that equals an earlier line, keeping its line break, so
// the line count stays. Lines are the pieces between CR LF pairs found at
// character boundaries; a final CR LF starts no line.
void delete_repeated_lines(text_view source, case_sense sense, const piece_sink& piece,
                           work_watch* watch) {
  if (sense == case_sense::ascii_folded) {
    keep_first_lines<true>(source, piece, watch);
  } else {
    keep_first_lines<false>(source, piece, watch);
  }
}

text delete_repeated_lines(text_view source, case_sense sense, work_watch* watch) {
  text result;
  result.reserve(source.size());
  delete_repeated_lines(
      source, sense, [&](text_view piece) { result.append(piece); }, watch);
  return result;
}

}  // namespace mosuo
