#include "encoding/icu_conversion.hpp"

#include <algorithm>  // min

#include "text/fatal.hpp"

namespace mosuo::icu {
namespace {

// Fed to ICU in pieces, so that its 32-bit counts never overflow and the
// output grows a piece at a time.
constexpr std::size_t chunk = std::size_t{1} << 20;
// Room beyond a chunk's bound for what waited before it: a cut sequence, or
// the pivot's rest when the bound was too small.
constexpr std::size_t waiting_output = 4096;

}  // namespace

void check(UErrorCode error) {
  if (U_SUCCESS(error)) return;
  if (error == U_MEMORY_ALLOCATION_ERROR) fatal(fatal_reason::out_of_memory);
  fatal(fatal_reason::conversion_refused, error);
}

converter_ptr open_converter(const char* name) {
  UErrorCode error = U_ZERO_ERROR;
  converter_ptr converter(ucnv_open(name, &error));
  check(error);
  return converter;
}

pivot_conversion::pivot_conversion(const char* from, const char* to)
    : from_(open_converter(from)), to_(open_converter(to)) {}

bool pivot_conversion::run(std::string_view piece, bool last, std::string& out,
                           std::size_t growth) {
  // ICU takes no null pointer, not even for an empty piece
  const char* source = piece.empty() ? "" : piece.data();
  const char* const end = source + piece.size();
  for (;;) {
    const char* const chunk_end = source + std::min<std::size_t>(end - source, chunk);
    const bool flush = last && chunk_end == end;
    const std::size_t written = out.size();
    // resized a chunk at a time: only what the output may reach is touched
    out.resize(written + (chunk_end - source) * growth + waiting_output);
    char* target = out.data() + written;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_convertEx(to_.get(), from_.get(), &target, out.data() + out.size(), &source, chunk_end,
                   pivot_.data(), &pivot_source_, &pivot_target_, pivot_.data() + pivot_.size(),
                   !begun_, flush, &error);
    begun_ = true;
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (error == U_BUFFER_OVERFLOW_ERROR) continue;  // the rest of the chunk, into more room
    if (error == U_ILLEGAL_CHAR_FOUND || error == U_INVALID_CHAR_FOUND ||
        error == U_TRUNCATED_CHAR_FOUND)
      return false;
    check(error);
    if (source == end) return true;
  }
}

}  // namespace mosuo::icu
