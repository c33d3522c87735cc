#include "cli/whole_command.hpp"

#include <unistd.h>  // STDOUT_FILENO

#include <cstdint>
#include <optional>
#include <string>

#include "cli/encoded_io.hpp"
#include "cli/input_encoding.hpp"
#include "cli/io.hpp"
#include "cli/piece_writer.hpp"
#include "cli/progress_line.hpp"
#include "cli/reports.hpp"
#include "text/bytes.hpp"  // text_size

namespace mosuo::cli {
namespace {

// A whole input as the GBK text the command takes: its bytes up to the first
// zero byte, or their conversion from the encoding it is read in, which the
// result goes back to.
class gbk_input {
 public:
  gbk_input(const std::string& path, const whole_input& input, std::optional<encoding> chosen,
            judged_on on) {
    const std::string_view bytes = input.view();
    if (!chosen) {
      const std::size_t first_block = block_size();
      tell_if_it_looks_converted(path, bytes.substr(0, first_block), bytes.size() < first_block);
    }
    const encoding e = whole_read_as(chosen, on, bytes);
    if (e == encoding::gbk) {
      text_ = bytes.substr(0, text_size(bytes));
      return;
    }
    encoded_.emplace(e);
    encoded_->input(bytes, true, converted_);
    text_ = converted_;
  }
  gbk_input(const gbk_input&) = delete;  // the text may lie in converted_
  gbk_input& operator=(const gbk_input&) = delete;

  text_view text() const { return text_; }
  encoded_io* encoded() { return encoded_ ? &*encoded_ : nullptr; }
  std::int64_t replaced() const { return encoded_ ? encoded_->replaced_in() : 0; }

 private:
  std::string converted_;
  std::optional<encoded_io> encoded_;
  text_view text_;
};

// A result made of pieces of the input goes out as they come, so that it
// needs no memory of its own.
int write_in_pieces(const panel_command& command, const command_input& input) {
  piece_writer out(STDOUT_FILENO);
  command.in_pieces(input, [&](text_view piece) { out.add(piece); });
  return out.finish() ? 0 : output_failure();
}

// The result, converted back to the input's form where it was converted.
bool write_result(const text& result, encoded_io* encoded) {
  if (!encoded) return write_all(STDOUT_FILENO, result);
  std::string converted;
  encoded->output(result, true, converted);
  return write_all(STDOUT_FILENO, converted);
}

}  // namespace

int run_whole(const options& o, const command_inputs& inputs) {
  gbk_input source(inputs.source_name, *inputs.whole_source, o.chosen, inputs.source_judged_on);
  std::optional<gbk_input> content;
  if (inputs.content && o.command->reads_content)
    content.emplace(*o.content_path, *inputs.content, o.chosen, inputs.content_judged_on);
  const std::int64_t replaced = source.replaced() + (content ? content->replaced() : 0);

  work_watch watch;
  const command_input input{source.text(), content ? content->text() : text_view(), o.sense,
                            &watch};
  std::optional<progress_line> progress;
  if (o.show_progress) {
    progress.emplace(source.text().size(), [&watch, size = source.text().size()] {
      return static_cast<std::uint64_t>(watch.fraction() * static_cast<double>(size));
    });
  }
  // a result made of pieces of text ① is written as they come, unless it
  // must be converted back first
  if (o.command->in_pieces && !source.encoded()) {
    const int status = write_in_pieces(*o.command, input);
    progress.reset();
    tell_replaced(replaced, 0);
    return status;
  }
  const text result = o.command->run(input);
  progress.reset();
  if (!write_result(result, source.encoded())) return output_failure();
  tell_replaced(replaced, source.encoded() ? source.encoded()->replaced_out() : 0);
  return 0;
}

}  // namespace mosuo::cli
