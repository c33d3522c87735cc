// Every text a field says to its user: its context menu and the note at the
// caret when characters became "?".
#pragma once

#include <string_view>

namespace mosuo::texts {

// A field's context menu, in the words of Qt's own translation, so that it
// reads as the combo boxes' text parts do.
inline constexpr std::string_view field_menu_undo = "撤消(&U)";
inline constexpr std::string_view field_menu_redo = "重做(&R)";
inline constexpr std::string_view field_menu_cut = "剪切(&T)";
inline constexpr std::string_view field_menu_copy = "复制(&C)";
inline constexpr std::string_view field_menu_paste = "粘贴(&P)";
inline constexpr std::string_view field_menu_delete = "删除";
inline constexpr std::string_view field_menu_select_all = "全选";

// Said at a field's caret, without stopping anything, when what is pasted,
// dropped, typed (an input method's text too) or loaded from a file holds
// characters the code page cannot hold; %1 is their count.
inline constexpr std::string_view unmappable_replaced = "有 %1 个字符无法用 GBK 表示，已替换为“?”";

}  // namespace mosuo::texts
