#include "app/file_loading.hpp"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, close

#include <algorithm>  // min, ranges::find
#include <cerrno>
#include <cstring>  // memchr

#include "app/user_texts.hpp"
#include "model/gap_buffer.hpp"  // the room a field's gap takes
#include "text/bytes.hpp"

namespace mosuo {
namespace {

loaded_file failure(std::string reason) {
  return {false, {}, std::move(reason)};
}
loaded_file system_failure() {
  return failure(load_failure_reason(errno));
}

// Read a piece at a time, so that reading can stop at a zero byte.
constexpr std::size_t read_piece = std::size_t{16} << 20;

// Closes the descriptor on every path out.
struct descriptor {
  int fd;
  ~descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string load_failure_reason(int error) {
  const auto* row = std::ranges::find(texts::load_failed_errno, error, &texts::errno_reason::error);
  if (row != texts::load_failed_errno.end()) return std::string(row->reason);
  return std::string(texts::load_failed_other) + std::to_string(error);
}

loaded_file load_file(const std::string& path) {
  // O_NONBLOCK: opening a FIFO without a writer must not wait for one
  const descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return system_failure();
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return system_failure();
  if (S_ISDIR(info.st_mode)) return failure(std::string(texts::load_failed_folder));
  if (!S_ISREG(info.st_mode)) return failure(std::string(texts::load_failed_not_regular));

  // The length is taken once; a file that changes while it is read gives at
  // most that many bytes, as many as arrive. Reading stops at the first zero
  // byte, where the text ends: a file of zeros (a sparse one) costs nothing,
  // however large. No size limit but memory.
  const auto length = static_cast<std::size_t>(info.st_size);
  std::string bytes;
  // With room for the field's gap the text moves into a field uncopied.
  bytes.reserve(length + static_cast<std::size_t>(
                             field::gap_buffer::room_for(static_cast<std::int64_t>(length))));
  while (bytes.size() < length) {
    const std::size_t got = bytes.size();
    bytes.resize(got + std::min(length - got, read_piece));
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) {
      bytes.resize(got);
      continue;
    }
    if (n < 0) return system_failure();
    bytes.resize(got + static_cast<std::size_t>(n));
    if (n == 0 || std::memchr(bytes.data() + got, '\0', static_cast<std::size_t>(n))) break;
  }
  return {true, bytes_to_text(std::move(bytes)), {}};
}

}  // namespace mosuo
