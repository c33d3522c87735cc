#include "model/advance_table.hpp"

#include <algorithm>

namespace mosuo::field {

advance_table::advance_table(const measure_single& single, measure_pair pair, advance tab_stop)
    : measure_pair_(std::move(pair)), tab_stop_(std::max(tab_stop, pixel)) {
  for (unsigned byte = 0; byte < 256; ++byte)
    single_[byte] = single(static_cast<unsigned char>(byte));
}

}  // namespace mosuo::field
