// Code page 936 for the program's own fields, at the one edge where text
// from the toolkit (UTF-16) meets GBK: what each byte and byte pair reads as,
// and a text typed or pasted in UTF-16 written as GBK bytes. No ICU in this
// header: the fields see only this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mosuo {

// Whether ICU's data holds the code page; without it no field can show a
// text, and the program says so at its start.
bool code_page_available();

// The UTF-16 unit each byte and each pair of a lead byte (81 to FE) and a
// trail byte (40 to FE) reads as, or 0 where the code page reads no single
// character from it.
struct code_page_units {
  std::array<char16_t, 256> single{};
  std::vector<char16_t> pair = std::vector<char16_t>(65536);  // at lead << 8 | trail
};
code_page_units read_code_page_units();

// Characters of a UTF-16 text that stand for bytes of their own rather than
// for a character: each named one for its bytes, and the 255 code points
// after `bytes_after` for the bytes 01 to FF.
struct stand_in {
  char32_t code_point;
  std::string_view bytes;
};
struct stand_ins {
  std::vector<stand_in> characters;
  char32_t bytes_after = 0;  // 0: none
};

// A UTF-16 text as GBK bytes: a character GBK cannot hold becomes "?", and
// `replaced` counts them; a variation selector goes, as it only chooses how
// the character before it is drawn.
struct gbk_text {
  std::string bytes;
  std::int64_t replaced = 0;
};
gbk_text gbk_from_utf16(std::u16string_view text, const stand_ins& odd = {});

}  // namespace mosuo
