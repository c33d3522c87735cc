// The scanning machinery every searching primitive and command is built on:
// character boundaries tracked without re-reading, fast first-byte scans, and
// one linear-time matcher for a sub-text at character boundaries.
#pragma once

#include <cstddef>
#include <memory>  // unique_ptr

#include "text/text.hpp"

namespace mosuo::scan {

constexpr std::size_t not_found = static_cast<std::size_t>(-1);

// Tells whether positions of a text are character boundaries of a scan that
// began at a known boundary. Positions must be asked in non-decreasing order;
// the bytes between two questions are looked at once at most, so a whole scan
// costs time linear in the text.
class boundary_tracker {
 public:
  boundary_tracker(text_view text, std::size_t boundary) : data_(text.data()), known_(boundary) {}

  // The byte after a byte below 0x80 always starts a character, and from
  // there a run of bytes >= 0x80 pairs up lead and second byte.
  bool at(std::size_t pos) {
    std::size_t run_start = pos;
    while (run_start > known_ && is_lead_byte(static_cast<unsigned char>(data_[run_start - 1]))) {
      --run_start;
    }
    const bool boundary = (pos - run_start) % 2 == 0;
    known_ = boundary ? pos : pos - 1;  // a second byte's lead is a boundary
    return boundary;
  }

  // Moves the known boundary forward, for example past a match.
  void restart_at(std::size_t boundary) { known_ = boundary; }

 private:
  const char* data_;
  std::size_t known_;
};

// Index of the first byte equal to `byte` in [from, text.size()), or the size.
std::size_t find_byte(text_view text, std::size_t from, unsigned char byte);

// Where a match of a sub-text can begin: at a byte that may read as its first
// canonical byte, `first` (the byte, and its capital where letters fold),
// followed, unless `any_second`, by one that may read as its second. From
// state 0 the matcher returns to state 0 over any other byte, and over a
// first byte followed by another byte (having read that byte as it would
// from state 0), so a scan may pass both in bulk.
struct match_start {
  unsigned char first[2], second[2];
  bool any_second;  // a sub-text of one byte
};

// Finds a sub-text at the character boundaries of a scan, by Knuth-Morris-Pratt
// over canonical bytes: with the folded sense, an ASCII capital that stands as a
// single-byte character reads as its small letter, in the text and in the
// sub-text alike. At a boundary that comparison is exactly the folded
// comparison, so a canonical match whose first byte is a boundary is a match.
// Between partial matches a first-byte scan skips ahead. A matcher fills its
// tables as it goes, and so belongs to one thread.
class matcher {
 public:
  // The sub-text must not be empty.
  matcher(text_view sub_text, case_sense sense);

  std::size_t size() const { return canonical_.size(); }

  // The first match in text whose first byte is a character boundary of a scan
  // that begins at `from` (itself a boundary), or not_found.
  std::size_t find(text_view text, std::size_t from) const;

  // The same machine driven one byte at a time, for callers that keep their
  // own output (the repeated deletion): the state after reading `byte`, which
  // is canonical already.
  std::size_t step(std::size_t state, unsigned char canonical_byte) const;
  unsigned char canonical(unsigned char byte, bool at_boundary) const {
    return folded_ && at_boundary ? ascii_lower(byte) : byte;
  }
  // After a full match the machine goes on from the longest proper border.
  std::size_t after_match() const { return border(size()); }
  // The canonical bytes that a partial match of `state` bytes expects next,
  // but the last: a walk over them never completes a match.
  text_view expected_after(std::size_t state) const {
    return text_view(canonical_).substr(state, size() - 1 - state);
  }
  bool folded() const { return folded_; }
  // Where a match can begin (see match_start).
  const match_start& start() const { return start_; }
  // From state 0, the first position at or after `from` where a match can
  // begin; the machine reading the bytes before it stays in state 0 or
  // returns to it.
  std::size_t skip_to_candidate(text_view text, std::size_t from) const;

 private:
  template <bool Folded>
  std::size_t find_impl(text_view text, std::size_t from) const;

  // The longest proper border of canonical_[0, k). The table is filled only
  // as far as the machine has asked: a long sub-text met once, or not at
  // all, costs no pass over it beyond the bytes the text matched.
  std::size_t border(std::size_t k) const {
    if (k > borders_known_) fill_borders_to(k);
    return border_[k];
  }
  void fill_borders_to(std::size_t k) const;

  std::string canonical_;
  match_start start_;
  mutable std::unique_ptr<std::size_t[]> border_;  // filled from 0 to borders_known_
  mutable std::size_t borders_known_ = 1;
  bool folded_;
};

}  // namespace mosuo::scan
