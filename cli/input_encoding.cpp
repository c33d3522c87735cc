#include "cli/input_encoding.hpp"

#include "cli/encoded_io.hpp"  // detected_from

namespace mosuo::cli {

encoding read_as(std::optional<encoding> chosen, std::string_view start, bool whole) {
  if (!chosen) return encoding::gbk;
  return resolved_encoding(*chosen, start.substr(0, detected_from), whole);
}

}  // namespace mosuo::cli
