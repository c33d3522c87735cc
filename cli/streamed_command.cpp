/*
 * Runs a streaming command from the input descriptor to standard output. open_stream reads the
 * input's start and settles the encoding it is read in; stream_command then works block by block,
 * counting bytes into `passed`, which the progress line's callback reads. A read or write failure
 * becomes its exit status, and counts of replaced characters are reported only after a run that
 * succeeded.
 */
#include "cli/streamed_command.hpp"

#include <unistd.h>  // STDOUT_FILENO

#include <atomic>
#include <cstdint>
#include <optional>

#include "cli/encoded_io.hpp"
#include "cli/input_encoding.hpp"
#include "cli/inputs.hpp"
#include "cli/io.hpp"
#include "cli/progress_line.hpp"
#include "cli/reports.hpp"

namespace mosuo::cli {

int run_streamed(const options& o, int source, const std::string& source_name) {
  const std::optional<stream_opening> opening =
      open_stream(source, o.chosen, block_size(), cut_short_line(source_name));
  // The errno left by the failed opening supplies the reason in the message.
  if (!opening) return fail(read_problem(source_name));
  const input_start& start = opening->start;
  if (!o.chosen) tell_if_it_looks_converted(source_name, start.bytes, start.ends);
  std::optional<encoded_io> encoded;
  // GBK input goes through unchanged, so only another encoding needs a converter.
  if (opening->read_as != encoding::gbk) encoded.emplace(opening->read_as);

  std::atomic<std::uint64_t> passed{0};
  std::optional<progress_line> progress;
  if (o.show_progress) progress.emplace(regular_size(source), [&] { return passed.load(); });
  const stream_end end = stream_command(*o.command->streams, start, source, STDOUT_FILENO,
                                        block_size(), encoded ? &*encoded : nullptr, &passed);
  // The progress line ends before any problem or count is printed.
  progress.reset();
  if (end == stream_end::read_failed) return fail(read_problem(source_name));
  if (end == stream_end::write_failed) return output_failure();
  if (encoded) tell_replaced(encoded->replaced_in(), encoded->replaced_out());
  return 0;
}

}  // namespace mosuo::cli
