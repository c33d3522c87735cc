// Character offsets, as screen readers and input methods count them (one a
// caret step: a character as the code page reads it, a CR LF pair one), and
// byte places. Marks about `spacing` bytes apart each hold a caret place and
// the count of steps before it, and the count of the whole text is kept, so
// that no question walks more than the bytes from one mark to the next. A
// new value's index is made whole beside it, on the thread that made the
// value; an edit renews the marks from the one before it on, until stepping
// through the new bytes lands on a caret place that an old mark holds.
// Where the code page's pairs are GBK's, the core's kernels count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/code_page_map.hpp"
#include "model/stepping.hpp"
#include "text/work_watch.hpp"

namespace mosuo::field {

class character_index {
 public:
  static constexpr std::int64_t spacing = 16 * 1024;

  // The empty text's.
  character_index() = default;
  // A text's, the watch told of each mark.
  explicit character_index(const text_ref& text, work_watch* watch = nullptr);

  std::int64_t count() const { return count_; }
  // The steps before `place` (clamped to the text); a place inside a step
  // counts that step.
  std::int64_t offset_of(const text_ref& text, std::int64_t place) const;
  // The caret place `offset` steps from the start (clamped to the count).
  std::int64_t place_of(const text_ref& text, std::int64_t offset) const;

  // The caret place of the last mark at or before `place`: a character
  // boundary near it, found without a step.
  std::int64_t mark_at_or_before(std::int64_t place) const;

  // After `removed` bytes at `at` became `inserted` bytes: `text` is the new
  // text.
  void edited(const text_ref& text, std::int64_t at, std::int64_t removed, std::int64_t inserted);

  std::int64_t memory() const {
    return static_cast<std::int64_t>(marks_.capacity() * sizeof(mark));
  }

 private:
  struct mark {
    std::int64_t place;   // a caret place
    std::int64_t offset;  // the steps before it
  };
  // Marks on from `from`, the last mark, to the text's end, and the count.
  void extend_to_end(const text_ref& text, mark from, work_watch* watch = nullptr);

  std::vector<mark> marks_{{0, 0}};  // ascending; the first at the start
  std::int64_t count_ = 0;
};

// A new value with its index, made on the thread that computed the value.
struct indexed_text {
  std::string bytes;
  character_index characters;
};
indexed_text with_character_index(std::string&& bytes, const code_page_map& map,
                                  work_watch* watch = nullptr);

}  // namespace mosuo::field
