/*
 * Moves bytes between descriptors for the commands that stream. write_all retries partial and
 * interrupted writes, and read_start takes an input's first bytes. stream_command then loops
 * through a read, an optional conversion to GBK, the text_stream's convert, an optional conversion
 * back and a write, until the stream is done. The first pass uses the bytes read_start already
 * took, so the bytes read to judge the input are not lost.
 */
#include "cli/io.hpp"

#include <unistd.h>  // write

#include <cerrno>
#include <string>

#include "files/reading.hpp"

namespace mosuo::cli {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote >= 0) {
      // A short write drops only what was written, and the loop goes on with the rest; EINTR
      // retries too.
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
  const std::optional<std::size_t> got =
      fill ? read_fully(fd, start.bytes) : read_some(fd, start.bytes);
  if (!got) return std::nullopt;
  // filling stops short only at the end; a single read says the end with 0
  start.ends = fill ? *got < size : *got == 0;
  start.bytes.resize(*got);
  return start;
}

stream_end stream_command(const stream_form& form, const input_start& start, int in, int out,
                          std::size_t block_size, encoded_io* encoded,
                          std::atomic<std::uint64_t>* passed) {
  const auto block = std::make_unique_for_overwrite<char[]>(block_size);
  text_stream stream(form);
  std::string gbk, converted;  // kept, as large as the largest block needed
  std::string_view piece = start.bytes;
  bool last = start.ends;
  // The first pass uses start's bytes and end flag instead of reading; the loop stops once the
  // stream is done, which can come before the input ends.
  for (bool first = true; !stream.done(); first = false) {
    if (!first) {
      const std::optional<std::size_t> got = read_some(in, {block.get(), block_size});
      if (!got) return stream_end::read_failed;
      piece = {block.get(), *got};
      last = *got == 0;
    }
    if (passed) passed->fetch_add(piece.size(), std::memory_order_relaxed);
    if (encoded) {
      gbk.clear();
      encoded->input(piece, last, gbk);
      piece = gbk;
      // The converter may find that its text has ended before the bytes run out; last is then
      // forced so the stream finishes.
      last = last || encoded->done();
    }
    text_view output = stream.convert(piece, last);
    if (encoded) {
      converted.clear();
      // Passing stream.done() as last lets the output converter give out what it still holds on
      // the final pass.
      encoded->output(output, stream.done(), converted);
      output = converted;
    }
    if (!write_all(out, output)) return stream_end::write_failed;
  }
  return stream_end::done;
}

}  // namespace mosuo::cli
