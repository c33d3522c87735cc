// What becomes of a character GBK cannot hold, in every conversion to GBK
// (inside encoding/): "?", counted, but a variation selector, which only
// chooses how the character before it is drawn, and the stand-ins a caller
// names, which are written as their bytes.
#pragma once

#include <unicode/ucnv_cb.h>  // writing from a conversion callback

#include <cstdint>

#include "encoding/code_page.hpp"

namespace mosuo::icu {

struct unmappable_context {
  std::int64_t replaced = 0;
  const stand_ins* odd = nullptr;  // none
};

// A from-Unicode callback; its context is an unmappable_context.
void unmappable_to_gbk(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                       int32_t length, UChar32 code_point, UConverterCallbackReason reason,
                       UErrorCode* error);

}  // namespace mosuo::icu
