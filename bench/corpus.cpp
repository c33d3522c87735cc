#include "bench/corpus.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace mosuo::bench {
namespace {

// splitmix64: fast, and the same on every machine.
class random_bytes {
 public:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }

 private:
  std::uint64_t state_ = 20261211;
};

std::string generate(std::size_t size) {
  random_bytes rng;
  std::string t;
  t.reserve(size + 64);
  std::size_t line_start = 0;
  while (t.size() < size) {
    switch (rng.below(10)) {
      case 0:
      case 1:
      case 2:
      case 3: {  // an ASCII word and a space
        for (unsigned n = 2 + rng.below(8); n > 0; --n) {
          const unsigned letter = rng.below(52);
          t.push_back(static_cast<char>(letter < 26 ? 'a' + letter : 'A' + letter - 26));
        }
        t.push_back(' ');
        break;
      }
      case 4:
      case 5:
      case 6:
      case 7: {  // a run of GB2312 hanzi
        for (unsigned n = 1 + rng.below(6); n > 0; --n) {
          t.push_back(static_cast<char>(0xB0 + rng.below(0xF7 - 0xB0 + 1)));
          t.push_back(static_cast<char>(0xA1 + rng.below(0xFE - 0xA1 + 1)));
        }
        break;
      }
      case 8: {  // full-width punctuation: ， 。 、 ｛ ｝ or the ideographic space
        static constexpr const char* marks[] = {"\xA3\xAC", "\xA1\xA3", "\xA1\xA2",
                                                "\xA3\xFB", "\xA3\xFD", "\xA1\xA1"};
        t.append(marks[rng.below(6)]);
        break;
      }
      default:
        t.append(rng.below(2) ? ", " : ". ");
    }
    if (t.size() - line_start >= 44 + rng.below(12)) {
      t.append("\r\n");
      line_start = t.size();
    }
  }
  // cut at a character boundary, so the corpus holds whole characters only
  std::size_t boundary = 0;
  while (boundary < size) {
    const std::size_t width = static_cast<unsigned char>(t[boundary]) >= 0x80 ? 2 : 1;
    if (boundary + width > size) break;
    boundary += width;
  }
  t.resize(boundary);
  t.resize(size, '.');
  return t;
}

// A new line of about `bytes` bytes, without its CR LF: hanzi, or ASCII
// words of mixed case between spaces. Lines this long of random characters
// are all different in practice.
void append_new_line(std::string& t, random_bytes& rng, const repeating_mix& mix) {
  const std::size_t length = mix.line_bytes - mix.line_bytes / 5 + rng.below(
      static_cast<unsigned>(mix.line_bytes / 5 * 2 + 1));
  const std::size_t end = t.size() + length;
  while (t.size() + 1 < end) {
    if (mix.chinese) {
      t.push_back(static_cast<char>(0xB0 + rng.below(0xF7 - 0xB0 + 1)));
      t.push_back(static_cast<char>(0xA1 + rng.below(0xFE - 0xA1 + 1)));
    } else if (rng.below(7) == 0 && t.size() > end - length && t.back() != ' ') {
      t.push_back(' ');
    } else {
      const unsigned letter = rng.below(52);
      t.push_back(static_cast<char>(letter < 26 ? 'a' + letter : 'A' + letter - 26));
    }
  }
}

std::string generate_repeating(std::size_t size, const repeating_mix& mix) {
  random_bytes rng;
  std::string t;
  t.reserve(size + mix.line_bytes * 2 + 4);
  struct line {
    std::size_t start, length;
  };
  std::vector<line> different;
  while (t.size() < size) {
    if (!different.empty() && rng.below(100) < static_cast<unsigned>(mix.repeated_percent)) {
      const line earlier = different[rng.next() % different.size()];
      t.append(t, earlier.start, earlier.length);
    } else {
      const std::size_t start = t.size();
      append_new_line(t, rng, mix);
      different.push_back({start, t.size() - start});
    }
    t.append("\r\n");
  }
  // cut after a whole line, the rest a last line of dots
  const std::size_t cut = size < 2 ? std::string::npos : t.rfind("\r\n", size - 2);
  t.resize(cut == std::string::npos ? 0 : cut + 2);
  t.resize(size, '.');
  return t;
}

}  // namespace

const std::string& repeating_corpus(std::size_t size, repeating_mix mix) {
  static std::map<std::pair<std::size_t, repeating_mix>, std::string> made;
  auto [it, fresh] = made.try_emplace({size, mix});
  if (fresh) it->second = generate_repeating(size, mix);
  return it->second;
}

const std::string& corpus(std::size_t size) {
  static std::map<std::size_t, std::string> made;
  auto [it, fresh] = made.try_emplace(size);
  if (fresh) it->second = generate(size);
  return it->second;
}

}  // namespace mosuo::bench
