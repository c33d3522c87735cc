#include "text/ordered_chunks.hpp"

#include <algorithm>  // max

#include "text/stream.hpp"  // whole_characters

namespace mosuo {

std::vector<std::size_t> character_cuts(text_view source, std::size_t chunk_bytes) {
  std::vector<std::size_t> cuts{0};
  // a chunk of two bytes or more holds at least one whole character
  chunk_bytes = std::max<std::size_t>(chunk_bytes, 2);
  for (std::size_t at = 0; source.size() - at > chunk_bytes;) {
    at += whole_characters(source.substr(at, chunk_bytes));
    cuts.push_back(at);
  }
  cuts.push_back(source.size());
  return cuts;
}

}  // namespace mosuo
