#include "cli/input_encoding.hpp"

#include <unistd.h>  // lseek

#include <utility>  // move

#include "cli/inputs.hpp"  // regular_size
#include "cli/reports.hpp"
#include "files/whole_input.hpp"

namespace mosuo::cli {
namespace {

// What the input looks like, judged on `seen`: all of it, or its first bytes,
// `ends` when the input ends with them.
encoding judged(std::string_view seen, judged_on on, bool ends) {
  if (on == judged_on::all_of_it) return detected_encoding(seen, true);
  return detected_encoding(seen.substr(0, judged_from_stream),
                           ends && seen.size() < judged_from_stream);
}

// All of a regular file from where it is read, judged through a mapping of it;
// it is read from there again after.
std::optional<encoding> judged_whole_file(int fd, const std::string& cut_short) {
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  const std::optional<whole_input> all = map_whole(fd, cut_short, bad_use);
  if (!all) return std::nullopt;
  const encoding looks_like = judged(all->view(), judged_on::all_of_it, true);
  if (lseek(fd, at, SEEK_SET) < 0) return std::nullopt;
  return looks_like;
}

}  // namespace

judged_on what_auto_judges(int fd) {
  return regular_size(fd) ? judged_on::all_of_it : judged_on::first_block;
}

encoding whole_read_as(std::optional<encoding> chosen, judged_on on, std::string_view bytes) {
  if (chosen != encoding::automatic) return chosen.value_or(encoding::gbk);
  return judged(bytes, on, true);
}

std::optional<stream_opening> open_stream(int fd, std::optional<encoding> chosen,
                                          std::size_t block_size, const std::string& cut_short) {
  const bool automatic = chosen == encoding::automatic;
  const bool on_first_block = automatic && what_auto_judges(fd) == judged_on::first_block;
  stream_opening opening;
  if (!automatic) {
    opening.read_as = chosen.value_or(encoding::gbk);
  } else if (!on_first_block) {
    const std::optional<encoding> looks_like = judged_whole_file(fd, cut_short);
    if (!looks_like) return std::nullopt;
    opening.read_as = *looks_like;
  }
  // A stream judged by "auto" waits for the bytes it is judged on; otherwise
  // the first read is the first block, as ever.
  std::optional<input_start> start =
      read_start(fd, on_first_block ? judged_from_stream : block_size, on_first_block);
  if (!start) return std::nullopt;
  opening.start = std::move(*start);
  if (on_first_block)
    opening.read_as = judged(opening.start.bytes, judged_on::first_block, opening.start.ends);
  return opening;
}

}  // namespace mosuo::cli
