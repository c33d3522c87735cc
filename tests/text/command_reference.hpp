// Slow, obviously right references of the panel's commands: the rules read
// plainly, or the step-by-step loops over the primitives' references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reference.hpp"

namespace reference {

// Search from position 1, remove, search again, until nothing is found.
inline bytes repeated_deletion(std::string_view source, std::string_view sub, case_sense sense) {
  bytes working(source);
  if (sub.empty()) return working;
  for (int64_t p = find(working, sub, 1, sense); p != -1; p = find(working, sub, 1, sense)) {
    working.erase(p - 1, sub.size());
  }
  return working;
}

// The characters of a text by character stepping.
inline std::vector<bytes> characters(std::string_view t) {
  std::vector<bytes> result;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t width = lead(t[i]) && i + 1 < t.size() ? 2 : 1;
    result.emplace_back(t.substr(i, width));
    i += width;
  }
  return result;
}

inline bool same_text(std::string_view a, std::string_view b, case_sense sense) {
  return a.size() == b.size() && same_at(a, 0, b, sense);
}

// A character goes when an earlier character equals it; a lone lead byte at
// the end is a character that equals no double-byte one.
inline bytes repeated_characters(std::string_view source, case_sense sense) {
  const std::vector<bytes> chars = characters(source);
  bytes result;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    bool repeated = false;
    for (std::size_t j = 0; j < i && !repeated; ++j) {
      repeated = same_text(chars[j], chars[i], sense);
    }
    if (!repeated) result += chars[i];
  }
  return result;
}

// A line whose text equals an earlier line's is emptied; line breaks stay.
inline bytes repeated_lines(std::string_view source, case_sense sense) {
  const std::vector<bytes> lines = split(source, "\r\n");
  bytes result, joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool repeated = false;
    for (std::size_t j = 0; j < i && !repeated; ++j) {
      repeated = same_text(lines[j], lines[i], sense);
    }
    const bytes separator = i + 1 < lines.size() ? "\r\n" : "";
    result += (repeated ? "" : lines[i]) + separator;
    joined += lines[i] + separator;
  }
  // the split drops a final line break, which the command keeps
  return joined == source ? result : result + "\r\n";
}

// Each byte as its unsigned decimal value, 0 to 255, between braces and
// separated by commas.
inline bytes byte_list(std::string_view source) {
  bytes out = "{";
  for (std::size_t i = 0; i < source.size(); ++i) {
    out += std::to_string(static_cast<unsigned char>(source[i]));
    if (i + 1 != source.size()) out += ",";
  }
  return out + "}";
}

// Each byte as one or two upper-case hexadecimal digits, no leading zero,
// separated by spaces.
inline bytes hex_dump(std::string_view source) {
  const char* digits = "0123456789ABCDEF";
  bytes out;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const unsigned value = static_cast<unsigned char>(source[i]);
    if (value >= 16) out += digits[value / 16];
    out += digits[value % 16];
    if (i + 1 != source.size()) out += " ";
  }
  return out;
}

// The full-width forms of GBK and a few other two-byte characters as their
// single bytes, stepping by characters; a lead byte at the end is dropped.
inline bytes fold_full_width(std::string_view t) {
  bytes out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!lead(t[i])) {
      out += t[i];
      continue;
    }
    if (i + 1 == t.size()) break;
    const auto first = static_cast<unsigned char>(t[i]),
               second = static_cast<unsigned char>(t[++i]);
    if (first == 0xA1 && second == 0xA1) {
      out += ' ';  // ideographic space
    } else if (first == 0xA1 && second == 0xAB) {
      out += '~';  // full-width tilde
    } else if (first == 0xA1 && (second == 0xEE || second == 0xEF)) {
      out += '*';  // white and black star
    } else if (first == 0xA3 && second >= 0xA1 && second <= 0xFE) {
      out += static_cast<char>(second - 0x80);  // the row of full-width forms
    } else {
      out += t.substr(i - 1, 2);
    }
  }
  return out;
}

// The number at the start of the folded text: blanks (space, TAB, LF, VT, FF,
// CR), one optional sign, decimal digits; 32-bit arithmetic that wraps.
inline std::int32_t to_int(std::string_view t) {
  const bytes u = fold_full_width(t);
  std::size_t i = 0;
  while (i < u.size() && std::string_view(" \t\n\v\f\r").find(u[i]) != std::string_view::npos) ++i;
  bool negative = false;
  if (i < u.size() && (u[i] == '+' || u[i] == '-')) negative = u[i++] == '-';
  std::uint32_t value = 0;
  for (; i < u.size() && u[i] >= '0' && u[i] <= '9'; ++i) value = value * 10 + (u[i] - '0');
  return static_cast<std::int32_t>(negative ? 0 - value : value);
}

// Braces go, the rest splits at commas, each piece is the low 8 bits of its
// number, and the text ends at the first zero byte.
inline bytes from_byte_list(std::string_view source) {
  bytes t = replace_all(source, "{", "", 1, case_sense::exact);
  t = replace_all(t, "}", "", 1, case_sense::exact);
  bytes out;
  for (const bytes& part : split(t, ",")) {
    const auto byte = static_cast<unsigned char>(static_cast<std::uint32_t>(to_int(part)) % 256);
    if (byte == 0) break;
    out += static_cast<char>(byte);
  }
  return out;
}

// Every letter pair the code page holds: ASCII, and the full-width Latin,
// Greek and Cyrillic rows.
inline bytes convert_case(std::string_view source, bool upper) {
  struct pair {
    bytes capital, small;
  };
  std::vector<pair> pairs;
  for (char c = 'A'; c <= 'Z'; ++c)
    pairs.push_back({bytes(1, c), bytes(1, static_cast<char>(c + 32))});
  auto row = [&](unsigned char lead, int first, int count, int offset) {
    for (int k = 0; k < count; ++k) {
      pairs.push_back({bytes{static_cast<char>(lead), static_cast<char>(first + k)},
                       bytes{static_cast<char>(lead), static_cast<char>(first + k + offset)}});
    }
  };
  row(0xA3, 0xC1, 26, 0x20);
  row(0xA6, 0xA1, 24, 0x20);
  row(0xA7, 0xA1, 33, 0x30);
  bytes out;
  for (const bytes& c : characters(source)) {
    bytes converted = c;
    for (const pair& p : pairs) {
      if (upper && c == p.small) converted = p.capital;
      if (!upper && c == p.capital) converted = p.small;
    }
    out += converted;
  }
  return out;
}

inline bytes normalise_full_width(std::string_view source) {
  bytes t = replace_all(source, "\xA3\xFB", "{", 1, case_sense::exact);
  t = replace_all(t, "\xA3\xFD", "}", 1, case_sense::exact);
  return replace_all(t, "\xA3\xAC", ",", 1, case_sense::exact);
}

}  // namespace reference
