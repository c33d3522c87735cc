/*
 * Fills the widths: every single byte at construction, pairs lazily through pair() or in timed
 * batches through measure_until, which advances a shared cursor; measured() copies them without
 * the measuring function.
 */
#include "model/advance_table.hpp"

#include <algorithm>

namespace mosuo::field {

// The tab stop is at least one pixel, so tab()'s modulo never divides by zero.
advance_table::advance_table(const measure_single& single, measure_pair pair, advance tab_stop)
    : measure_pair_(std::move(pair)), tab_stop_(std::max(tab_stop, pixel)) {
  for (unsigned byte = 0; byte < 256; ++byte)
    single_[byte] = single(static_cast<unsigned char>(byte));
}

bool advance_table::measure_until(const code_page_map& map,
                                  std::chrono::steady_clock::time_point deadline) const {
  while (measured_up_to_ < pairs_.size()) {
    const unsigned index = measured_up_to_++;
    if (map.pair_unit[index] != 0) pair(index);
    // The clock is read once per 64 indices, so a call may run up to 63 past the deadline.
    if (index % 64 == 63 && std::chrono::steady_clock::now() > deadline) break;
  }
  return measured_up_to_ == pairs_.size();
}

advance_table advance_table::measured() const {
  advance_table copy = *this;
  copy.measure_pair_ = nullptr;
  return copy;
}

}  // namespace mosuo::field
