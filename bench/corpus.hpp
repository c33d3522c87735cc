// A deterministic corpus of GBK text for the benchmarks: ASCII words,
// Chinese characters, full-width punctuation and spaces, in CR LF lines of
// about 50 bytes. The same size always gives the same bytes.
#pragma once

#include <compare>  // the mixes order their corpora
#include <cstddef>
#include <string>

namespace mosuo::bench {

const std::string& corpus(std::size_t size);

// A corpus of lines that repeat: `repeated_percent` of its lines are copies
// of an earlier line, taken anywhere before them, so that the removal of
// repeated lines compares with lines far back in the text, as a user's
// duplicates are; the others are all different. The lines are about
// `line_bytes` long (10 or 1000 in the benchmarks), of GB2312 hanzi or of
// ASCII words, each ending in CR LF. The same arguments give the same bytes.
struct repeating_mix {
  int repeated_percent;  // 0, 50, 90
  std::size_t line_bytes;
  bool chinese;
  auto operator<=>(const repeating_mix&) const = default;
};
const std::string& repeating_corpus(std::size_t size, repeating_mix mix);

// A sub-text the corpus never holds (its words have no digits or tilde).
inline constexpr const char* rare_sub_text = "qz~7";

inline constexpr std::size_t megabyte = 1 << 20;

}  // namespace mosuo::bench
