#include "cli/piece_writer.hpp"

#include "cli/io.hpp"  // write_all

namespace mosuo::cli {

// A piece as large as the buffer is written on its own: copying it would
// cost more than the call.
piece_writer::piece_writer(int fd)
    : fd_(fd),
      gathered_(
          [this](std::string_view piece) {
            if (!failed_) failed_ = !write_all(fd_, piece);
          },
          gathered_pieces::buffer_bytes) {}

bool piece_writer::finish() {
  gathered_.flush();
  return !failed_;
}

}  // namespace mosuo::cli
