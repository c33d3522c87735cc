// Every text the boxes over the window say themselves: their buttons, the
// open-file dialog's encoding box, and the fatal errors of the core. What a
// notice says is the window's (window_texts.hpp).
#pragma once

#include <algorithm>  // std::ranges::find
#include <array>
#include <string_view>

#include "encoding/encoding.hpp"

namespace mosuo::texts {

// The buttons of the boxes.
inline constexpr std::string_view ok_button = "确定";
inline constexpr std::string_view cancel_button = "取消";

// The open-file dialog's encoding box, below its file-type box: the label,
// and the entries in their order, the first the default.
inline constexpr std::string_view encoding_label = "编码：";
struct encoding_entry {
  encoding value;
  std::string_view caption;
};
inline constexpr auto encoding_entries = std::to_array<encoding_entry>({
    {encoding::gbk, "GBK（原样）"},
    {encoding::automatic, "自动检测"},
    {encoding::utf_8, "UTF-8"},
    {encoding::utf_16, "UTF-16"},
});
static_assert(names_each_encoding_once(encoding_entries, &encoding_entry::value));
constexpr std::string_view encoding_caption(encoding e) {
  return std::ranges::find(encoding_entries, e, &encoding_entry::value)->caption;
}

// The fatal error notice; the process ends when it is dismissed.
inline constexpr std::string_view fatal_caption = "错误";
inline constexpr std::string_view out_of_memory = "内存不足，无法为新的数据分配内存！";
inline constexpr std::string_view element_index = "数组成员下标超出范围！错误码：";  // and the code
inline constexpr std::string_view conversion_refused = "文本编码转换失败！错误码：";  // and ICU's code

}  // namespace mosuo::texts
