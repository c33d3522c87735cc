// The --encoding option: its names, and a text read in another encoding than
// GBK, converted to GBK before the command and its result converted back to
// the input's form after it, whole or a block at a time.
#pragma once

#include <algorithm>  // ranges::find
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/encoding.hpp"
#include "encoding/from_gbk.hpp"
#include "encoding/to_gbk.hpp"

namespace mosuo::cli {

struct encoding_name {
  encoding value;
  std::string_view name;
};
inline constexpr auto encoding_names = std::to_array<encoding_name>({
    {encoding::gbk, "gbk"},
    {encoding::automatic, "auto"},
    {encoding::utf_8, "utf-8"},
    {encoding::utf_16, "utf-16"},
});
static_assert(names_each_encoding_once(encoding_names, &encoding_name::value));

inline std::optional<encoding> find_encoding(std::string_view name) {
  const auto* row = std::ranges::find(encoding_names, name, &encoding_name::name);
  if (row == encoding_names.end()) return std::nullopt;
  return row->value;
}

inline std::string_view name_of(encoding e) {
  return std::ranges::find(encoding_names, e, &encoding_name::value)->name;
}

class encoded_io {
 public:
  // `read_as` is utf_8 or utf_16.
  explicit encoded_io(encoding read_as) : in_(read_as) {}

  // Appends the GBK bytes of the next piece of input to `gbk`; `last` when
  // no input follows. done() once the text has ended.
  void input(std::string_view piece, bool last, std::string& gbk) { in_.convert(piece, last, gbk); }
  bool done() const { return in_.done(); }

  // Appends the next piece of the command's GBK output, converted to the
  // form the input came in (UTF-16 in its byte order, with a mark), to `out`.
  void output(std::string_view gbk, bool last, std::string& out);

  // Characters of the input that became "?"; bytes of the output that are
  // no GBK character and became U+FFFD.
  std::int64_t replaced_in() const { return in_.replaced(); }
  std::int64_t replaced_out() const { return out_ ? out_->replaced() : 0; }

 private:
  to_gbk in_;
  std::optional<from_gbk> out_;  // once the input's form is known
};

}  // namespace mosuo::cli
