/*
 * Turns a load failure and its system error into the window's message: fixed texts for a folder or
 * non-regular file, a table row for known errors, else a general text.
 */
#include "window/load_failure_reason.hpp"

#include <algorithm>  // ranges::find

#include "window/window_texts.hpp"

namespace mosuo {

std::string load_failure_reason(load_failure failure, int error) {
  switch (failure) {
    case load_failure::none:
      return {};
    case load_failure::folder:
      return std::string(texts::load_failed_folder);
    case load_failure::not_regular:
      return std::string(texts::load_failed_not_regular);
    case load_failure::system:
      break;
  }
  const auto* row = std::ranges::find(texts::load_failed_errno, error, &texts::errno_reason::error);
  if (row != texts::load_failed_errno.end()) return std::string(row->reason);
  // No row for this error: the general text followed by the bare number, so error 5 ends in "5".
  return std::string(texts::load_failed_other) + std::to_string(error);
}

}  // namespace mosuo
