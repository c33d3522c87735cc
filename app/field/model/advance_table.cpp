#include "model/advance_table.hpp"

#include <algorithm>

namespace mosuo::field {

advance_table::advance_table(const measure_single& single, measure_pair pair, advance tab_stop)
    : measure_pair_(std::move(pair)), tab_stop_(std::max(tab_stop, pixel)) {
  for (unsigned byte = 0; byte < 256; ++byte)
    single_[byte] = single(static_cast<unsigned char>(byte));
}

void advance_table::measure_all(const code_page_map& map) const {
  for (unsigned index = 0; index < 65536; ++index)
    if (map.pair_unit[index] != 0) pair(index);
}

advance_table advance_table::measured() const {
  advance_table copy = *this;
  copy.measure_pair_ = nullptr;
  return copy;
}

}  // namespace mosuo::field
