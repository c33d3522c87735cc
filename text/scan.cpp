/*
 * Implements the sub-text matcher declared in scan.hpp. The constructor makes the sub-text
 * canonical and records the bytes a match can begin with. find then uses a byte scan to jump from
 * state 0 to the next candidate, steps the Knuth-Morris-Pratt machine one byte at a time, and
 * accepts a full match only where its first byte is a character boundary. The border table is
 * filled on demand, so find, step and after_match all share its mutable state.
 */
#include "text/scan.hpp"

#include <cstring>  // memchr

#include "text/blocks/masks.hpp"  // blocks::size
#include "text/kernels.hpp"

namespace mosuo::scan {

std::size_t find_byte(text_view text, std::size_t from, unsigned char byte) {
  // A `from` at or past the end finds nothing, which also keeps the length handed to memchr from
  // wrapping.
  if (from >= text.size()) return text.size();
  const void* hit = std::memchr(text.data() + from, byte, text.size() - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

matcher::matcher(text_view sub_text, case_sense sense)
    : border_(std::make_unique_for_overwrite<std::size_t[]>(sub_text.size() + 1)),
      folded_(sense == case_sense::ascii_folded) {
  // The sub-text's own stepping decides which of its bytes fold; a second
  // byte never does.
  if (folded_) {
    // The string is grown by one block so the kernel's whole-block writes stay inside it, then
    // shrunk back to the sub-text's size.
    canonical_.resize(sub_text.size() + blocks::size);  // the kernel writes whole blocks
    active_kernels().write_folded(sub_text, canonical_.data());
    canonical_.resize(sub_text.size());
  } else {
    canonical_ = sub_text;
  }
  // a canonical small letter may stand in the text as its capital
  auto with_capital = [&](unsigned char byte, unsigned char(&both)[2]) {
    both[0] = byte;
    both[1] =
        folded_ && byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 0x20) : byte;
  };
  with_capital(static_cast<unsigned char>(canonical_[0]), start_.first);
  // For a one-byte sub-text the second pair just repeats the first; any_second tells the scan to
  // ignore it.
  start_.any_second = canonical_.size() == 1;
  with_capital(static_cast<unsigned char>(canonical_[start_.any_second ? 0 : 1]), start_.second);
  // The borders of the empty and one-byte prefixes are both 0, which is why borders_known_ starts
  // at 1.
  border_[0] = border_[1] = 0;
}

void matcher::fill_borders_to(std::size_t k) const {
  for (std::size_t j = borders_known_; j < k; ++j) {
    std::size_t border = border_[j];
    while (border > 0 && canonical_[j] != canonical_[border]) border = border_[border];
    if (canonical_[j] == canonical_[border]) ++border;
    border_[j + 1] = border;
  }
  borders_known_ = k;
}

std::size_t matcher::step(std::size_t state, unsigned char canonical_byte) const {
  const char c = static_cast<char>(canonical_byte);
  while (state > 0 && canonical_[state] != c) state = border(state);
  return canonical_[state] == c ? state + 1 : 0;
}

std::size_t matcher::skip_to_candidate(text_view text, std::size_t from) const {
  // Only a single byte with no second spelling can use memchr; otherwise the kernel looks for both
  // spellings of the first byte and the second byte.
  if (start_.any_second && start_.first[0] == start_.first[1]) {
    return find_byte(text, from, start_.first[0]);
  }
  return from >= text.size() ? text.size() : active_kernels().find_start(text, from, start_);
}

template <bool Folded>
std::size_t matcher::find_impl(text_view text, std::size_t from) const {
  const std::size_t m = canonical_.size();
  boundary_tracker stream(text, from);  // decides which capitals fold
  boundary_tracker starts(text, from);  // decides whether a match starts a character
  std::size_t state = 0;
  for (std::size_t i = from; i < text.size();) {
    if (state == 0) {
      i = skip_to_candidate(text, i);
      if (i == text.size()) break;
    }
    auto byte = static_cast<unsigned char>(text[i]);
    if constexpr (Folded) {
      if (is_ascii_upper(byte) && stream.at(i)) byte = ascii_lower(byte);
    }
    state = step(state, byte);
    ++i;
    if (state == m) {
      // A canonical match that begins inside a double-byte character is no match, so the machine
      // continues from the border and overlapping later matches are still found.
      if (starts.at(i - m)) return i - m;
      state = after_match();
    }
  }
  return not_found;
}

std::size_t matcher::find(text_view text, std::size_t from) const {
  // A tail shorter than the sub-text is rejected before any table work.
  if (from >= text.size() || text.size() - from < canonical_.size()) return not_found;
  return folded_ ? find_impl<true>(text, from) : find_impl<false>(text, from);
}

}  // namespace mosuo::scan
