// The main window as data: its controls in definition order, its menu bar and
// its tab order. The builder and the connect loop in main_window.cpp read these
// tables and nothing else decides where a control stands or what it does. The
// compiler checks that every name a row mentions exists.
#pragma once

#include <algorithm>  // std::ranges::find
#include <array>
#include <span>
#include <string_view>

#include "text/panel_commands.hpp"
#include "window/window_texts.hpp"

namespace mosuo {

inline constexpr std::string_view window_title = "墨梭-岚杉论坛首发测试版";
inline constexpr int client_width = 556;  // below the menu bar
inline constexpr int client_height = 806;
inline constexpr int outer_width = 562;  // the size the start position is centred by
inline constexpr int outer_height = 854;

enum class control_kind {
  transparent_label,
  dialog_component,
  combo_box,
  button,
  check_box,
  progress_bar,
  label,
  edit_field,
  group_box,
};

// What a control's event does; `none` means using the control does nothing.
enum class binding {
  none,
  run_command,              // a click runs the row's panel command
  normalise_on_focus_loss,  // losing the focus runs the row's command on the field itself
  unfinished_notice,        // a left press shows the unfinished notice
  case_flag,                // a click sets the case flag to the box's state
  clear_fields,             // a click asks, then empties the three fields
  work_progress,            // shows how far the window's long work has come
};

struct control_def {
  std::string_view name;
  control_kind kind;
  std::string_view parent;  // empty: the main window's client area
  int x, y, width, height;
  std::string_view caption;                 // a combo box: the text its edit part shows
  std::span<const std::string_view> items;  // a combo box's list entries
  std::string_view label;                   // the label whose caption names this control
  binding event = binding::none;
  std::string_view command = {};  // the panel command run_command and normalise_on_focus_loss run
};

enum class menu_row_kind { menu, item, separator };

// What choosing a menu item does; `none` means nothing.
enum class menu_command { none, load_source, load_content, exit, show_notice };

struct menu_row {
  menu_row_kind kind;  // a menu of the bar, or an item or a separator of the menu above it
  std::string_view caption;
  menu_command command = menu_command::none;
  std::string_view notice = {};  // what show_notice shows
};

inline constexpr std::string_view keep_items[] = {"保留IP", "自定义"};
inline constexpr std::string_view compare_items[] = {"快速对比"};

inline constexpr std::string_view source_field = "编辑框1";
inline constexpr std::string_view content_field = "编辑框2";
inline constexpr std::string_view result_field = "编辑框3";

// The control that holds a field's text.
constexpr std::string_view control_of(panel_field f) {
  switch (f) {
    case panel_field::source:
      return source_field;
    case panel_field::content:
      return content_field;
    case panel_field::result:
      return result_field;
  }
  return {};
}

// The tables live in their own namespace so that the short enumerator names
// used in them do not meet the core's functions of the same name.
namespace window_def {

using enum control_kind;
using enum binding;

// One row per control, in definition order.
// clang-format off
inline constexpr auto controls = std::to_array<control_def>({
    {"透明标签4", transparent_label, "分组框4", 98, 301, 104, 32, {}, {}, {}, unfinished_notice},
    {"透明标签1", transparent_label, "分组框4", 10, 13, 184, 200, {}, {}, {}, unfinished_notice},
    {"通用对话框1", dialog_component, {}, 8, -16, 26, 26, {}, {}, {}},
    {"组合框5", combo_box, "分组框4", 90, 184, 100, 20, "无", keep_items, {}},
    {"按钮1保留指定", button, "分组框4", 8, 176, 80, 32, "保留指定", {}, {}},
    {"选择框2", check_box, "分组框4", 103, 306, 96, 24, "显示处理进度", {}, {}},
    {"选择框1是否区分大小写", check_box, "分组框4", 8, 306, 96, 24, "区分大小写", {}, {}, case_flag},
    {"组合框4", combo_box, "分组框4", 90, 21, 100, 20, "无", {}, {}},
    {"组合框3", combo_box, "分组框4", 90, 61, 100, 20, "无", {}, {}},
    {"组合框2", combo_box, "分组框4", 90, 101, 100, 20, "无", {}, {}},
    {"组合框1", combo_box, "分组框4", 90, 141, 100, 20, "无", compare_items, {}},
    {"按钮3删除重复行", button, "分组框3", 104, 96, 80, 32, "重复行", {}, {}, run_command, "repeated-lines"},
    {"按钮4转换字节集", button, "分组框1", 112, 13, 80, 32, "字节集", {}, {}, run_command, "byte-list"},
    {"进度条1", progress_bar, {}, 344, 766, 208, 24, {}, {}, {}, work_progress},
    {"按钮14清除TAB", button, "分组框3", 8, 56, 80, 32, "Tab", {}, {}, run_command, "tab-line-breaks"},
    {"标签3", label, {}, 8, 536, 98, 24, "文本③(处理结果)：", {}, {}},
    {"编辑框3", edit_field, {}, 8, 559, 336, 232, {}, {}, "标签3"},
    {"按钮20高级搜索", button, "分组框4", 8, 16, 80, 32, "搜索", {}, {}},
    {"按钮18高级加密", button, "分组框4", 8, 56, 80, 32, "加密", {}, {}},
    {"按钮15高级解密", button, "分组框4", 8, 96, 80, 32, "解密", {}, {}},
    {"按钮19高级对比", button, "分组框4", 8, 136, 80, 32, "对比", {}, {}},
    {"分组框4", group_box, "分组框2", 6, 411, 202, 389, "高级", {}, {}},
    {"按钮14删除全部", button, "分组框3", 8, 136, 80, 32, "全部", {}, {}, clear_fields},
    {"按钮6删除指定", button, "分组框3", 8, 96, 80, 32, "删除指定", {}, {}, run_command, "delete-text"},
    {"按钮3删除重复字符", button, "分组框3", 104, 56, 80, 32, "重复字符", {}, {}, run_command, "repeated-chars"},
    {"按钮2删除换行符", button, "分组框3", 104, 17, 80, 32, "换行符", {}, {}, run_command, "line-breaks"},
    {"按钮1删除空格", button, "分组框3", 8, 16, 80, 32, "空格", {}, {}, run_command, "spaces"},
    {"分组框3", group_box, "分组框2", 6, 190, 202, 218, "删除", {}, {}},
    {"按钮8转换十六进制", button, "分组框1", 112, 53, 80, 32, "文本→十六进制", {}, {}, run_command, "hex"},
    {"按钮4转换文本", button, "分组框1", 16, 13, 80, 32, "字节集→文本", {}, {}, run_command, "from-byte-list"},
    {"按钮5转换八进制", button, "分组框1", 16, 53, 80, 32, "文本→八进制", {}, {}},
    {"按钮10", button, "分组框1", 16, 133, 80, 32, "字母小写", {}, {}, run_command, "lower"},
    {"按钮11", button, "分组框1", 16, 93, 80, 32, "字母大写", {}, {}, run_command, "upper"},
    {"分组框1", group_box, "分组框2", 6, 14, 202, 170, "转换", {}, {}},
    {"标签2", label, {}, 8, 8, 98, 24, "文本①(源文本)：", {}, {}},
    {"标签1", label, {}, 8, 268, 98, 24, "文本②(处理内容)：", {}, {}},
    {"编辑框2", edit_field, {}, 8, 296, 336, 232, {}, {}, "标签1"},
    {"编辑框1", edit_field, {}, 8, 32, 336, 232, {}, {}, "标签2", normalise_on_focus_loss, "full-width"},
    {"分组框2", group_box, {}, 344, 16, 208, 744, "操作", {}, {}},
});

// The controls that take the focus, in the order Tab visits them.
inline constexpr auto tab_order = std::to_array<std::string_view>({
    "编辑框1",        "编辑框2",          "按钮11",          "按钮10",
    "按钮5转换八进制", "按钮4转换文本",     "按钮8转换十六进制", "按钮1删除空格",
    "按钮2删除换行符", "按钮3删除重复字符", "按钮6删除指定",     "按钮14删除全部",
    "按钮19高级对比",  "按钮15高级解密",    "按钮18高级加密",    "按钮20高级搜索",
    "编辑框3",        "按钮14清除TAB",     "按钮4转换字节集",   "按钮3删除重复行",
    "组合框1",        "组合框2",          "组合框3",          "组合框4",
    "选择框1是否区分大小写", "选择框2",     "按钮1保留指定",     "组合框5",
});
// clang-format on

using enum menu_row_kind;

inline constexpr auto menu_bar = std::to_array<menu_row>({
    {menu, "文件"},
    {item, "载入文本1", menu_command::load_source},
    {item, "载入文本2", menu_command::load_content},
    {separator, {}},
    {item, "退出", menu_command::exit},
    {menu, "选项"},
    {item, "高级", menu_command::show_notice, texts::advanced_notice},
    {menu, "关于"},
    {item, "版本", menu_command::show_notice, texts::version_notice},
    {item, "帮助", menu_command::show_notice, texts::help_notice},
    {item, "作者", menu_command::show_notice, texts::author_notice},
    {item, "更新", menu_command::show_notice, texts::update_notice},
    {item, "反馈BUG", menu_command::show_notice, texts::bug_report_notice},
    {item, "提出意见"},
    {item, "支持作者", menu_command::show_notice, texts::support_notice},
});

// What the compiler checks of the tables.
consteval bool names_control(std::string_view name) {
  return std::ranges::find(controls, name, &control_def::name) != controls.end();
}
consteval std::ptrdiff_t place_of(std::string_view name) {
  return std::ranges::find(controls, name, &control_def::name) - controls.begin();
}
// The builder makes the controls from last to first, so a parent comes after
// its children; and it is a group box.
consteval bool parents_are_later_group_boxes() {
  for (std::ptrdiff_t i = 0; i < std::ssize(controls); ++i) {
    const std::string_view parent = controls[static_cast<std::size_t>(i)].parent;
    if (parent.empty()) continue;
    if (!names_control(parent) || place_of(parent) <= i) return false;
    if (controls[static_cast<std::size_t>(place_of(parent))].kind != group_box) return false;
  }
  return true;
}
consteval bool labels_are_labels() {
  for (const control_def& c : controls) {
    if (c.label.empty()) continue;
    if (!names_control(c.label) ||
        controls[static_cast<std::size_t>(place_of(c.label))].kind != label)
      return false;
  }
  return true;
}
consteval bool commands_where_bound() {
  for (const control_def& c : controls) {
    const bool runs = c.event == run_command || c.event == normalise_on_focus_loss;
    if (runs == c.command.empty() || (runs && !names_panel_command(c.command))) return false;
  }
  return true;
}
consteval bool tab_order_names_controls() {
  for (const std::string_view name : tab_order)
    if (!names_control(name)) return false;
  return true;
}
consteval bool notices_where_shown() {
  for (const menu_row& row : menu_bar)
    if ((row.command == menu_command::show_notice) == row.notice.empty()) return false;
  return menu_bar.front().kind == menu;  // every item belongs to a menu
}
static_assert(parents_are_later_group_boxes(),
              "a parent must be a group box defined after its children");
static_assert(labels_are_labels(), "a control is named by a label that exists");
static_assert(commands_where_bound(),
              "a control names a panel command exactly when its event runs one");
static_assert(tab_order_names_controls(), "the tab order names controls that exist");
static_assert(names_control(source_field) && names_control(content_field) &&
              names_control(result_field));
static_assert(notices_where_shown(), "a notice item names its notice, and only it");

}  // namespace window_def

}  // namespace mosuo
