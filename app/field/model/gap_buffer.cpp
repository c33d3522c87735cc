#include "model/gap_buffer.hpp"

#include <algorithm>
#include <cstring>  // memmove, memcpy

namespace mosuo::field {
namespace {

// A new gap is a sixteenth of the text: typing fills it only after many keys,
// and the field stays within 1/16 of its bytes beyond the value.
constexpr std::int64_t smallest_gap = 4096;
constexpr std::int64_t largest_gap = std::int64_t{64} << 20;

}  // namespace

std::int64_t gap_buffer::room_for(std::int64_t size) {
  return std::clamp(size / 16, smallest_gap, largest_gap);
}

void gap_buffer::assign(std::string&& value) {
  const auto size = static_cast<std::int64_t>(value.size());
  const auto wanted = static_cast<std::size_t>(size + room_for(size));
  // A string with far more room than that (grown by doubling) gets no gap:
  // opening one copies it, and the field holds its bytes and the gap, not
  // what a command reserved.
  const bool has_room = value.capacity() >= wanted && value.capacity() - wanted <= wanted / 8;
  data_ = std::move(value);
  if (has_room) data_.resize(wanted);  // within the capacity: the bytes stay where they are
  gap_start_ = size;
  gap_end_ = static_cast<std::int64_t>(data_.size());
}

void gap_buffer::open_gap() {
  if (gap_length() == 0) regap(0);
}

std::string gap_buffer::take() {
  move_gap(size());
  data_.resize(static_cast<std::size_t>(gap_start_));
  std::string value = std::move(data_);
  data_ = std::string();
  gap_start_ = gap_end_ = 0;
  return value;
}

std::string gap_buffer::copy(std::int64_t from, std::int64_t to) const {
  std::string out;
  if (to <= from) return out;
  out.reserve(static_cast<std::size_t>(to - from));
  if (from < gap_start_)
    out.append(data_, static_cast<std::size_t>(from),
               static_cast<std::size_t>(std::min(to, gap_start_) - from));
  if (to > gap_start_) {
    const std::int64_t start = std::max(from, gap_start_);
    out.append(data_, static_cast<std::size_t>(start + gap_length()),
               static_cast<std::size_t>(to - start));
  }
  return out;
}

std::string_view gap_buffer::piece_at(std::int64_t at) const {
  if (at < gap_start_)
    return std::string_view(data_).substr(static_cast<std::size_t>(at),
                                          static_cast<std::size_t>(gap_start_ - at));
  return std::string_view(data_).substr(static_cast<std::size_t>(at + gap_length()));
}

void gap_buffer::replace(std::int64_t at, std::int64_t removed, std::string_view inserted) {
  move_gap(at);
  gap_end_ += removed;
  const auto length = static_cast<std::int64_t>(inserted.size());
  if (gap_length() < length) regap(length);
  if (length > 0) std::memcpy(data_.data() + gap_start_, inserted.data(), inserted.size());
  gap_start_ += length;
  // After a large deletion the gap would hold more than the text itself.
  if (gap_length() > 2 * smallest_gap && gap_length() > size() / 4) regap(0);
}

void gap_buffer::move_gap(std::int64_t to) {
  if (to == gap_start_) return;
  char* const bytes = data_.data();
  if (to < gap_start_) {
    const std::int64_t moved = gap_start_ - to;
    std::memmove(bytes + gap_end_ - moved, bytes + to, static_cast<std::size_t>(moved));
  } else {
    const std::int64_t moved = to - gap_start_;
    std::memmove(bytes + gap_start_, bytes + gap_end_, static_cast<std::size_t>(moved));
  }
  gap_end_ += to - gap_start_;
  gap_start_ = to;
}

// Copies into a buffer with room for a gap of the usual size, or more: the
// bytes before it, the gap, the bytes after it.
void gap_buffer::regap(std::int64_t at_least) {
  const std::int64_t gap = std::max(at_least, room_for(size()));
  std::string wider;
  wider.reserve(static_cast<std::size_t>(size() + gap));
  wider.append(data_, 0, static_cast<std::size_t>(gap_start_));
  wider.append(static_cast<std::size_t>(gap), '\0');
  wider.append(data_, static_cast<std::size_t>(gap_end_));
  data_ = std::move(wider);
  gap_end_ = gap_start_ + gap;
}

}  // namespace mosuo::field
