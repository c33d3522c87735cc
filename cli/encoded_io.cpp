#include "cli/encoded_io.hpp"

namespace mosuo::cli {

void encoded_io::output(std::string_view gbk, bool last, std::string& out) {
  // Output follows input, and the first input bytes decide its form; an
  // empty piece before them waits.
  if (!out_ && gbk.empty() && !last) return;
  if (!out_) out_.emplace(in_.form());
  out_->convert(gbk, last, out);
}

}  // namespace mosuo::cli
