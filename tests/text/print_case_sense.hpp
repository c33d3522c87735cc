// The case sense by name in test messages.
#pragma once

#include <ostream>

#include "text/text.hpp"

namespace mosuo {

inline std::ostream& operator<<(std::ostream& out, case_sense sense) {
  return out << (sense == case_sense::exact ? "exact" : "ASCII letters folded");
}

}  // namespace mosuo
