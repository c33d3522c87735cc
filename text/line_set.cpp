#include "text/line_set.hpp"

namespace mosuo {

line_set::line_set(text_view text, case_sense sense, std::size_t most_lines)
    : text_(text),
      folded_(sense == case_sense::ascii_folded),
      start_bits_(std::bit_width(text.size())),
      start_mask_((std::uint64_t{1} << start_bits_) - 1),
      slot_count_(((most_lines + most_lines / 2) / bucket_size + 1) * bucket_size),
      storage_(slot_count_ + bucket_size) {
  constexpr std::uintptr_t line = bucket_size * sizeof(std::uint64_t);
  const auto at = reinterpret_cast<std::uintptr_t>(storage_.data());
  slots_ = storage_.data() + ((line - at % line) % line) / sizeof(std::uint64_t);
}

bool line_set::same_line(std::size_t earlier, std::size_t start, std::size_t length) const {
  // The bytes from `earlier` step into characters as the line's bytes do, so
  // where they are equal, a line break after them ends a line there.
  const text_view line = text_.substr(start, length), other = text_.substr(earlier, length);
  if (text_.substr(earlier + length, 2) != "\r\n") return false;
  if (other == line) return true;
  if (!folded_) return false;
  std::size_t at = 0;
  for (const text_view character : characters(line)) {
    const auto x = static_cast<unsigned char>(character[0]),
               y = static_cast<unsigned char>(other[at]);
    // a double-byte character compares exactly
    if (is_lead_byte(x) ? character != other.substr(at, character.size())
                        : ascii_lower(x) != ascii_lower(y)) {
      return false;
    }
    at += character.size();
  }
  return true;
}

}  // namespace mosuo
