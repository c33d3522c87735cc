// Why a file did not load, in the words the window says it.
#pragma once

#include <string>

#include "files/file_loading.hpp"

namespace mosuo {

// In Chinese (UTF-8), never in the C library's words; a system error without
// a reason of its own is named by its number.
std::string load_failure_reason(load_failure failure, int error);

}  // namespace mosuo
