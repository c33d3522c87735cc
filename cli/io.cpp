#include "cli/io.hpp"

#include <unistd.h>  // read, write

#include <cerrno>
#include <string>

namespace mosuo::cli {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::optional<input_start> read_start(int fd, std::size_t size, bool fill) {
  input_start start;
  start.bytes.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(fd, start.bytes.data() + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
    start.ends = got == 0;
    if (start.ends || !fill) break;
  }
  start.bytes.resize(filled);
  return start;
}

stream_end stream_command(const stream_form& form, const input_start& start, int in, int out,
                          std::size_t block_size, encoded_io* encoded) {
  const auto block = std::make_unique_for_overwrite<char[]>(block_size);
  text_stream stream(form);
  std::string gbk, converted;  // kept, as large as the largest block needed
  std::string_view piece = start.bytes;
  bool last = start.ends;
  for (bool first = true; !stream.done(); first = false) {
    if (!first) {
      const ssize_t got = read(in, block.get(), block_size);
      if (got < 0) {
        if (errno == EINTR) continue;
        return stream_end::read_failed;
      }
      piece = {block.get(), static_cast<std::size_t>(got)};
      last = got == 0;
    }
    if (encoded) {
      gbk.clear();
      encoded->input(piece, last, gbk);
      piece = gbk;
      last = last || encoded->done();
    }
    text_view output = stream.convert(piece, last);
    if (encoded) {
      converted.clear();
      encoded->output(output, stream.done(), converted);
      output = converted;
    }
    if (!write_all(out, output)) return stream_end::write_failed;
  }
  return stream_end::done;
}

}  // namespace mosuo::cli
