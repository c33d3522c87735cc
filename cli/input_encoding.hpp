// The encoding an input is read in.
#pragma once

#include <optional>
#include <string_view>

#include "encoding/encoding.hpp"

namespace mosuo::cli {

// GBK without --encoding; "auto" decides by the input's first bytes, `whole`
// when they are all of it.
encoding read_as(std::optional<encoding> chosen, std::string_view start, bool whole);

}  // namespace mosuo::cli
