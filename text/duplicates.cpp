#include <algorithm>  // std::min
#include <cstdint>
#include <numeric>  // accumulate
#include <vector>

#include "text/blocks.hpp"
#include "text/characters_met.hpp"
#include "text/commands.hpp"
#include "text/gathered_pieces.hpp"
#include "text/kernels.hpp"
#include "text/line_set.hpp"
#include "text/line_walk.hpp"
#include "text/lines_on_threads.hpp"
#include "text/ordered_chunks.hpp"  // character_cuts
#include "text/scan.hpp"            // boundary_tracker
#include "text/work_pool.hpp"

namespace mosuo {

namespace {

// Each character once: a single-byte one, or a double-byte one for each lead
// byte and any byte after it, and a lone lead byte at the end.
constexpr std::size_t most_kept = 0x80 + 2 * 0x80 * 0x100 + 1;

// Appends to `kept` the first copy of each character of `source` that `met`
// has not met. A double-byte character stays or goes whole; a lone lead byte
// at the end is a character of its own, which no other character equals. The
// blocks of 64 bytes whose characters have all been met pass in bulk (the
// kernels' find_new_character_block); the others, and the last, are walked
// character by character. `kept` has room for the bytes kept, so that
// nothing is allocated here.
template <typename Progress>
void keep_first_characters(text_view source, characters_met& met, text& kept,
                           Progress& progress) {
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
        if (met.add_single(static_cast<unsigned char>(*c))) kept.push_back(*c);
        k += 1;
      } else if (k + 1 == source.size()) {  // a lone lead byte at the end
        kept.push_back(*c);
        k += 1;
      } else {
        if (met.add_pair(c)) kept.append(c, 2);
        k += 2;
      }
    }
    first_is_second_byte = k > end;
    at = end;
  }
  progress.passed(source.size() - reported);
}

// On several threads: the text is cut at character boundaries, and each
// part keeps the first copies of its own characters, as if it were the whole
// text. A character's first copy in the text is its first copy in the first
// part that holds it, so the parts' results, taken in order, each character
// kept where it is new, give the one thread's result.
text keep_first_characters_on_threads(text_view source, case_sense sense, std::size_t parts,
                                      work_watch* watch) {
  const std::vector<std::size_t> cuts = character_cuts(source, (source.size() + parts - 1) / parts);
  const std::size_t count = cuts.size() - 1;
  std::vector<characters_met> met(count, characters_met(sense));
  std::vector<text> kept(count);
  for (std::size_t k = 0; k < count; ++k) {  // taken here: the pool never allocates
    if (cuts[k + 1] - cuts[k] > blocks::size) met[k].prepare_lookups();
    kept[k].reserve(std::min(cuts[k + 1] - cuts[k], most_kept));
  }
  {
    work_watch::shared_part progress(watch, 1.0, source.size());
    run_parts(count, [&](std::size_t k) {
      keep_first_characters(source.substr(cuts[k], cuts[k + 1] - cuts[k]), met[k], kept[k],
                            progress);
    });
  }
  // the parts' characters walked again, as one text: a lone lead byte can
  // end only the last part
  characters_met joined(sense);
  joined.prepare_lookups();
  text result;
  result.reserve(most_kept);
  work_watch::part unwatched(nullptr, 1.0, 0);
  for (const text& part : kept) keep_first_characters(part, joined, result, unwatched);
  return result;
}

}  // namespace

text delete_repeated_characters(text_view source, case_sense sense, work_watch* watch) {
  if (const std::size_t parts = parts_for(source.size()); parts > 1)
    return keep_first_characters_on_threads(source, sense, parts, watch);
  work_watch::part progress(watch, 1.0, source.size());
  characters_met met(sense);
  if (source.size() > blocks::size) met.prepare_lookups();
  text result;
  result.reserve(std::min(source.size(), most_kept));
  keep_first_characters(source, met, result, progress);
  return result;
}

namespace {

// The CRs are counted this many bytes at a time, between two looks at the
// watch.
constexpr std::size_t counted_at_once = 4 * work_watch::step;

// At most how many different lines a text holds. Every line but the last
// ends at a CR, so their count bounds the lines, and counting goes as fast as
// reading. Where the lines are shorter than eight bytes on average, many may
// be short ones that repeat: a second pass finds the lines, and counts every
// line of four bytes or more but only as many of the shorter ones as there
// are texts of three bytes or fewer. Longer on average, the CRs bound a table
// at most about the text's size, and the pass, which costs a tenth of the
// work where lines are ten bytes long, is not worth what it could save.
std::size_t most_different_lines(text_view text, work_watch* watch) {
  // counted on every thread, each part's stretches in turn
  const std::size_t parts = parts_for(text.size()), part = (text.size() + parts - 1) / parts;
  std::vector<std::size_t> crs_in(parts);
  {
    work_watch::shared_part counting(watch, 0.3, text.size());
    run_parts(parts, [&](std::size_t k) {
      const text_view mine = text.substr(std::min(text.size(), k * part), part);
      for (std::size_t at = 0; at < mine.size(); at += counted_at_once) {
        const text_view stretch = mine.substr(at, counted_at_once);
        crs_in[k] += active_kernels().count_byte(stretch, '\r');
        counting.passed(stretch.size());
      }
    });
  }
  const std::size_t crs = std::accumulate(crs_in.begin(), crs_in.end(), std::size_t{0});
  if (crs < text.size() / 10) return crs + 1;
  work_watch::part walking(watch, 1.0, text.size());
  constexpr std::size_t short_texts = 1 + 0x100 + 0x10000 + 0x1000000;
  std::size_t long_lines = 0, short_lines = 0, start = 0;
  auto count = [&](std::size_t end) {
    const bool long_line = end - start > 3;
    long_lines += long_line;
    short_lines += !long_line;
  };
  for_each_line_break(text, 0, text.size(), nullptr, walking,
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
  if (parts_for(source.size()) > 1 &&
      keep_first_lines_beside(source, Folded ? case_sense::ascii_folded : case_sense::exact,
                              most_lines, piece, watch)) {
    return;
  }
  line_set earlier(source, Folded ? case_sense::ascii_folded : case_sense::exact, most_lines);
  work_watch::part deciding(watch, 1.0, source.size());
  std::size_t kept_from = 0;  // the start of the bytes not yet handed over
  struct line {
    std::size_t start, length;
    std::uint64_t hash;
  };
  // A line hashed has its bucket fetched; `ahead` lines later, the earlier
  // line its bucket names; `ahead` lines later again it is decided, both
  // reads come (line_set.hpp).
  constexpr std::size_t ahead = 16, queued_most = 2 * ahead;
  line queue[queued_most];
  std::size_t hashed = 0, decided = 0;
  // A long run of kept bytes goes out as the walk passes it, not at its end:
  // the sink's writing is spread over the walk and its looks at the watch.
  gathered_pieces kept(piece, kept_run_passed_from);
  auto decide = [&](const line& l) {
    if (earlier.insert(l.start, l.length, l.hash)) {
      if (const std::size_t end = l.start + l.length; end - kept_from >= handed_over_at_least) {
        kept.add(source.substr(kept_from, end - kept_from));
        kept_from = end;
      }
      return;
    }
    if (l.start > kept_from) kept.add(source.substr(kept_from, l.start - kept_from));
    kept_from = l.start + l.length;
  };
  char folded[line_break_part_bytes];
  auto add = [&](std::size_t start, std::size_t end, std::size_t low_second_bytes_end,
                 const folded_part& part) {
    if (start == end) return;  // removing an empty line changes nothing
    const line l{start, end - start,
                 hash_of_line<Folded>(source, start, end, low_second_bytes_end, part)};
    if (hashed >= ahead) {
      const line& fetched = queue[(hashed - ahead) % queued_most];
      earlier.prefetch_match(fetched.hash, fetched.length);
    }
    if (hashed == decided + queued_most) decide(queue[decided++ % queued_most]);
    earlier.prefetch(l.hash);
    queue[hashed++ % queued_most] = l;
  };
  std::size_t line_start = 0;
  const std::size_t low_second_bytes_end =
      for_each_line_break(source, 0, source.size(), Folded ? folded : nullptr, deciding,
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
  while (decided < hashed) decide(queue[decided++ % queued_most]);
  if (kept_from < source.size()) kept.add(source.substr(kept_from));
  kept.flush();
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
