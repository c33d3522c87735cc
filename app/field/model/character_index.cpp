#include "model/character_index.hpp"

#include <algorithm>

#include "model/piece_buffer.hpp"
#include "text/gbk_characters.hpp"  // the core's count at the vector level the processor has

namespace mosuo::field {
namespace {

struct walked {
  std::int64_t place;
  std::int64_t offset;
};

// From the caret place `from.place`, to the first caret place at or after
// `to`, counting the steps on the way.
walked walk(const text_ref& text, walked from, std::int64_t to) {
  const std::int64_t size = text.bytes.size();
  to = std::min(to, size);
  if (from.place >= to) return from;
  if (!text.map.gbk_pairs) {
    while (from.place < to) {
      from.place = next_step(text, from.place);
      ++from.offset;
    }
    return from;
  }
  // A caret place starts a character and is no LF of a CR LF, whatever lies before it.
  gbk_walk state;
  std::int64_t at = from.place;
  while (at < to) {
    const std::string_view piece = text.bytes.piece_at(at).substr(0, static_cast<std::size_t>(to - at));
    const std::int64_t end = at + static_cast<std::int64_t>(piece.size());
    const gbk_count counted = count_gbk_characters(piece, end < size ? text.bytes[end] : -1, state);
    from.offset += static_cast<std::int64_t>(counted.characters - counted.line_breaks);
    at = end;
  }
  // `to` inside a pair, or at the LF of a CR LF: the step goes on one byte
  if (state.first_is_trail || (state.after_cr && to < size && text.bytes[to] == '\n')) ++at;
  return {at, from.offset};
}

}  // namespace

character_index::character_index(const text_ref& text, work_watch* watch) {
  extend_to_end(text, marks_.back(), watch);
}

void character_index::extend_to_end(const text_ref& text, mark from, work_watch* watch) {
  const std::int64_t size = text.bytes.size();
  work_watch::part progress(watch, 1.0, static_cast<std::size_t>(size - from.place));
  walked at{from.place, from.offset};
  while (at.place < size) {
    const std::int64_t before = at.place;
    at = walk(text, at, at.place + spacing);
    if (at.place < size) marks_.push_back({at.place, at.offset});
    progress.passed(static_cast<std::size_t>(at.place - before));
  }
  count_ = at.offset;
}

std::int64_t character_index::offset_of(const text_ref& text, std::int64_t place) const {
  place = std::clamp<std::int64_t>(place, 0, text.bytes.size());
  const auto from = std::prev(std::upper_bound(
      marks_.begin(), marks_.end(), place, [](std::int64_t p, const mark& m) { return p < m.place; }));
  return walk(text, {from->place, from->offset}, place).offset;
}

std::int64_t character_index::mark_at_or_before(std::int64_t place) const {
  return std::prev(std::upper_bound(marks_.begin(), marks_.end(), place,
                                    [](std::int64_t p, const mark& m) { return p < m.place; }))
      ->place;
}

std::int64_t character_index::place_of(const text_ref& text, std::int64_t offset) const {
  offset = std::clamp<std::int64_t>(offset, 0, count_);
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                      [](std::int64_t o, const mark& m) { return o < m.offset; });
  std::int64_t at = std::prev(after)->place;
  for (std::int64_t k = std::prev(after)->offset; k < offset; ++k) at = next_step(text, at);
  return at;
}

// The marks before the edit hold: the steps before a place depend only on the
// bytes before it, and whether it is a caret place on those beside it. An old
// mark at or past the edit's end that the walk through the new bytes lands on
// holds a caret place of both texts with the same bytes after it, so from
// there on both step alike: it and the marks after it only move.
void character_index::edited(const text_ref& text, std::int64_t at, std::int64_t removed,
                             std::int64_t inserted) {
  const auto first_after = std::lower_bound(marks_.begin() + 1, marks_.end(), at,
                                            [](const mark& m, std::int64_t p) { return m.place < p; });
  std::vector<mark> old(first_after, marks_.end());
  marks_.erase(first_after, marks_.end());
  std::erase_if(old, [&](const mark& m) { return m.place < at + removed; });
  const std::int64_t shift = inserted - removed;
  const std::int64_t old_count = count_;
  walked walker{marks_.back().place, marks_.back().offset};
  for (auto next = old.begin(); next != old.end(); ++next) {
    const std::int64_t target = next->place + shift;
    if (target < walker.place) continue;
    while (walker.place + spacing < target) {  // a long insertion gets marks of its own
      walker = walk(text, walker, walker.place + spacing);
      marks_.push_back({walker.place, walker.offset});
    }
    walker = walk(text, walker, target);
    if (walker.place != target) {  // stepping differs here: on to the next old mark
      marks_.push_back({walker.place, walker.offset});
      continue;
    }
    const std::int64_t moved = walker.offset - next->offset;
    for (; next != old.end(); ++next) marks_.push_back({next->place + shift, next->offset + moved});
    count_ = old_count + moved;
    return;
  }
  extend_to_end(text, marks_.back());
}

indexed_text with_character_index(std::string&& bytes, const code_page_map& map,
                                  work_watch* watch) {
  piece_buffer buffer;
  buffer.assign(std::move(bytes));
  character_index characters(text_ref{buffer, map}, watch);
  return {buffer.take(), std::move(characters)};
}

}  // namespace mosuo::field
