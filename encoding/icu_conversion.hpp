// One conversion through ICU from one byte form to another, fed in pieces:
// the two converters, the UTF-16 pivot between them and what a sequence cut at
// a piece's end leaves waiting in them. Shared by to_gbk and from_gbk.
#pragma once

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mosuo::icu {

// Code page 936 as Windows has it, the converter the text fields use too.
inline constexpr const char* gbk_name = "windows-936-2000";

struct converter_closer {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using converter_ptr = std::unique_ptr<UConverter, converter_closer>;

// The converter of that name; ICU's data holds every name used here, so only
// memory or a broken installation can fail it, which is fatal (check).
converter_ptr open_converter(const char* name);

// Ends the program through fatal() unless `error` is a success: memory
// refused is out_of_memory, anything else conversion_refused with ICU's code,
// which the program's handler tells.
void check(UErrorCode error);

class pivot_conversion {
 public:
  pivot_conversion(const char* from, const char* to);

  UConverter* from() const { return from_.get(); }
  UConverter* to() const { return to_.get(); }

  // Appends the conversion of `piece` to `out`. Unless `last`, a sequence
  // cut at its end waits for the next piece; with `last` it is converted as
  // far as it goes. `growth` bounds the output bytes of an input byte, so
  // that `out` grows once for a piece. False when a callback stopped it.
  bool run(std::string_view piece, bool last, std::string& out, std::size_t growth);

 private:
  converter_ptr from_, to_;
  std::array<UChar, 16384> pivot_{};
  UChar* pivot_source_ = pivot_.data();
  UChar* pivot_target_ = pivot_.data();
  bool begun_ = false;
};

}  // namespace mosuo::icu
