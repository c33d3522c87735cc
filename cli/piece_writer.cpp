#include "cli/piece_writer.hpp"

#include <cstring>  // memcpy

#include "cli/io.hpp"  // write_all

namespace mosuo::cli {
namespace {

// A piece this large is written on its own: copying it would cost more than
// the call.
constexpr std::size_t buffer_size = std::size_t{1} << 16;

}  // namespace

piece_writer::piece_writer(int fd)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)) {}

void piece_writer::add(std::string_view piece) {
  if (failed_) return;
  if (held_ + piece.size() > buffer_size && !flush()) return;
  if (piece.size() >= buffer_size) {
    failed_ = !write_all(fd_, piece);
    return;
  }
  std::memcpy(buffer_.get() + held_, piece.data(), piece.size());
  held_ += piece.size();
}

bool piece_writer::finish() {
  return flush();
}

bool piece_writer::flush() {
  if (!failed_ && held_ > 0) failed_ = !write_all(fd_, {buffer_.get(), held_});
  held_ = 0;
  return !failed_;
}

}  // namespace mosuo::cli
