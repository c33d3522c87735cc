#include "model/word_bounds.hpp"

namespace mosuo::field {
namespace {

bool is_latin_word_byte(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '_';
}

// GBK keeps its punctuation, signs and full-width forms in rows A1 to A9.
bool is_sign_row(unsigned char lead) {
  return lead >= 0xA1 && lead <= 0xA9;
}

}  // namespace

// Where a reach bounds the run, it is walked forwards from a boundary that
// far back: each step back would look back for a boundary again, as far as
// the text's hint reaches, which for a run of Chinese characters is the run.
std::int64_t run_start(const text_ref& text, std::int64_t at, word_class kind,
                       std::int64_t reach) {
  if (reach == std::numeric_limits<std::int64_t>::max()) {
    std::int64_t start = at;
    while (start > 0) {
      const std::int64_t before = previous_step(text, start);
      if (word_class_at(text, before) != kind) break;
      start = before;
    }
    return start;
  }
  std::int64_t step = boundary_at_or_before(text, at - reach);
  std::int64_t start = step;
  while (step < at) {
    const std::int64_t next = next_step(text, step);
    if (word_class_at(text, step) != kind) start = next;
    step = next;
  }
  return start;
}

word_class word_class_at(const text_ref& text, std::int64_t at) {
  const unsigned char byte = text.bytes[at];
  if (byte == '\n' || is_cr_lf(text.bytes, at)) return word_class::line_break;
  if (code_page_character_size(text.bytes, text.map, at) == 2) {
    if (byte == 0xA1 && text.bytes[at + 1] == 0xA1) return word_class::space;  // full-width space
    return is_sign_row(byte) ? word_class::sign : word_class::wide;
  }
  if (byte == ' ' || byte == '\t') return word_class::space;
  return is_latin_word_byte(byte) ? word_class::latin : word_class::sign;
}

std::pair<std::int64_t, std::int64_t> word_around(const text_ref& text, std::int64_t at,
                                                  std::int64_t reach) {
  const std::int64_t size = text.bytes.size();
  if (size == 0) return {0, 0};
  if (at >= size) at = previous_step(text, size);
  const word_class kind = word_class_at(text, at);
  std::int64_t end = next_step(text, at);
  if (kind == word_class::line_break) return {at, end};
  while (end < size && end - at < reach && word_class_at(text, end) == kind)
    end = next_step(text, end);
  return {run_start(text, at, kind, reach), end};
}

std::int64_t next_word_start(const text_ref& text, std::int64_t at) {
  const std::int64_t size = text.bytes.size();
  if (at >= size) return size;
  const word_class kind = word_class_at(text, at);
  at = next_step(text, at);
  if (kind == word_class::line_break) return at;
  if (kind != word_class::space)
    while (at < size && word_class_at(text, at) == kind) at = next_step(text, at);
  while (at < size && word_class_at(text, at) == word_class::space) at = next_step(text, at);
  return at;
}

std::int64_t previous_word_start(const text_ref& text, std::int64_t at) {
  if (at <= 0) return 0;
  const std::int64_t from = at;
  std::int64_t before = previous_step(text, at);
  while (word_class_at(text, before) == word_class::space) {
    if (before == 0) return 0;
    at = before;
    before = previous_step(text, at);
  }
  const word_class kind = word_class_at(text, before);
  // Spaces at a line's start stop at it; from the start itself the caret
  // goes back over the line break.
  if (kind == word_class::line_break) return at == from ? before : at;
  at = before;
  while (at > 0) {
    before = previous_step(text, at);
    if (word_class_at(text, before) != kind) break;
    at = before;
  }
  return at;
}

}  // namespace mosuo::field
