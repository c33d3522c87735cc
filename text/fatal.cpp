#include "text/fatal.hpp"

#include <cstdlib>  // abort

namespace mosuo {
namespace {

fatal_handler current_handler = nullptr;

}  // namespace

void set_fatal_handler(fatal_handler handler) {
  current_handler = handler;
}

void fatal(fatal_reason reason, int code) {
  if (current_handler != nullptr) current_handler(reason, code);
  std::abort();  // no handler, or one that returned: the state may be broken
}

}  // namespace mosuo
