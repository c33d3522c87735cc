// Short random texts drawn from the bytes that trip up character stepping and
// case folding, for the differential tests against the references.
#pragma once

#include <random>
#include <string>

#include "print_case_sense.hpp"
#include "text/text.hpp"  // case_sense

namespace random_text {

// Letters in both cases, the blanks and punctuation that commands look for,
// digits and a sign, lead bytes, and second bytes that make full-width forms
// (A3 AC ，, A3 FB ｛, A3 B5 ５), letters of the full-width, Greek and Cyrillic
// rows (A3 C1 Ａ, A3 E1 ａ, A6 C1 α, A7 E1 п) or ASCII letters.
inline constexpr char tricky[] = {'a',    'A',    'b',    'B',    ' ',    '\t',   '\r',
                                  '\n',   ',',    '{',    '}',    '0',    '5',    '-',
                                  '\x81', '\xA1', '\xA3', '\xA6', '\xA7', '\xD6', '\xD0',
                                  '\xFF', '\xAC', '\xFB', '\xB5', '\xC1', '\xE1'};

class generator {
 public:
  explicit generator(unsigned start_value) : rng_(start_value) {}

  std::string text(int max_length) {
    std::string t(std::uniform_int_distribution<int>(0, max_length)(rng_), ' ');
    for (char& c : t) c = tricky[std::uniform_int_distribution<int>(0, sizeof tricky - 1)(rng_)];
    return t;
  }
  // A text of 64 bytes or more, so that whole blocks of 64 are read, with
  // long runs of lead bytes among the tricky bytes.
  std::string long_text(int max_length) {
    std::string t;
    const int length = number(64, max_length);
    while (static_cast<int>(t.size()) < length) {
      t += coin() ? std::string(number(0, 9), '\xD6') + text(8) : text(8);
    }
    return t.substr(0, length);
  }
  // Often a piece of `t` itself, so that matches are common.
  std::string sub_text(const std::string& t, int max_length) {
    if (!t.empty() && coin()) {
      const int from = number(0, static_cast<int>(t.size()) - 1);
      return t.substr(from, number(0, max_length));
    }
    return text(max_length);
  }
  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool coin() { return number(0, 1) == 1; }
  mosuo::case_sense sense() {
    return coin() ? mosuo::case_sense::exact : mosuo::case_sense::ascii_folded;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace random_text
