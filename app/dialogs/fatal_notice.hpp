// The fatal error notice: the error icon, an OK button and the error named in
// Chinese. The process ends with -1 once it is dismissed.
#pragma once

#include <string_view>

#include "text/fatal.hpp"

namespace mosuo {

void show_fatal_notice(std::string_view message);

// The core's fatal errors told by the notice, for install_fatal_policy.
void tell_in_fatal_notice(fatal_reason reason, int code);

}  // namespace mosuo
