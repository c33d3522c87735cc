#include "files/file_loading.hpp"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // close

#include <algorithm>  // min
#include <cerrno>
#include <cstring>  // memchr
#include <optional>
#include <span>

#include "encoding/whole_text.hpp"
#include "files/reading.hpp"
#include "text/bytes.hpp"

namespace mosuo {
namespace {

loaded_file failure(load_failure why, int error = 0) {
  loaded_file failed;
  failed.failure = why;
  failed.error = error;
  return failed;
}
loaded_file system_failure() {
  return failure(load_failure::system, errno);
}

// Read a piece at a time, so that reading can stop where the text ends.
constexpr std::size_t read_piece = std::size_t{16} << 20;

// Closes the descriptor on every path out.
struct descriptor {
  int fd;
  ~descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Whether the text of `bytes` ends within [from, end): at a zero byte, or in
// UTF-16 at a zero unit.
bool text_ends(std::string_view bytes, std::size_t from, bool in_units) {
  if (!in_units) return std::memchr(bytes.data() + from, '\0', bytes.size() - from) != nullptr;
  from &= ~std::size_t{1};  // a unit starts at an even offset
  return from + utf_16_text_size(bytes.substr(from)) < bytes.size();
}

}  // namespace

// Reading is about half of a load that converts, all of one that does not.
loaded_file load_file(const std::string& path, encoding chosen, work_watch* watch) {
  // O_NONBLOCK: opening a FIFO without a writer must not wait for one
  const descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return system_failure();
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return system_failure();
  if (S_ISDIR(info.st_mode)) return failure(load_failure::folder);
  if (!S_ISREG(info.st_mode)) return failure(load_failure::not_regular);

  // The length is taken once; a file that changes while it is read gives at
  // most that many bytes, as many as arrive. Reading stops where the text
  // ends: a file of zeros (a sparse one) costs nothing, however large. No
  // size limit but memory.
  const auto length = static_cast<std::size_t>(info.st_size);
  std::string bytes;
  // Bytes to convert are freed once their GBK text has a buffer of its own.
  bytes.reserve(length);
  bool in_units = chosen == encoding::utf_16;
  {
    work_watch::part reading(watch, chosen == encoding::gbk ? 1.0 : 0.5, length);
    while (bytes.size() < length) {
      const std::size_t got = bytes.size();
      const std::size_t piece = std::min(length - got, read_piece);
      bytes.resize(got + piece);
      const std::optional<std::size_t> n = read_fully(file.fd, std::span(bytes).subspan(got));
      if (!n) return system_failure();
      bytes.resize(got + *n);
      if (chosen == encoding::automatic && got == 0)
        in_units = marked_encoding(bytes) == encoding::utf_16;
      if (*n < piece || text_ends(bytes, got, in_units)) break;
      reading.passed(*n);
    }
  }

  // The file is there whole: the automatic choice judges all of it. As GBK,
  // a hint when its start looks otherwise, judging more would slow every load.
  loaded_file loaded;
  whole_text read = read_whole_text(chosen, bytes, watch);
  loaded.replaced = read.replaced;
  if (chosen == encoding::gbk)
    loaded.looks_like = detected_encoding(std::string_view(bytes).substr(0, judged_from_stream),
                                          bytes.size() <= judged_from_stream);
  loaded.value = read.converted ? std::move(*read.converted) : bytes_to_text(std::move(bytes));
  return loaded;
}

}  // namespace mosuo
