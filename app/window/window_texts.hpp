// Every text the window says to its user, in one place: the notices, the
// questions, the reasons a file does not load and the error of a window that
// cannot be made. The captions of the controls and menus belong to the
// window's tables (window_table.hpp), what the boxes say themselves to the
// dialogs (dialog_texts.hpp), what a field says to the field
// (field_texts.hpp). A line break inside a text is CR LF, as the fields have
// it; no text ends with one.
#pragma once

#include <algorithm>  // std::copy_n
#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>

namespace mosuo::texts {

// A text made of pieces when the program is compiled, for the notices that
// hold a contact number.
template <std::size_t... Sizes>
consteval auto joined(const char (&... pieces)[Sizes]) {
  std::array<char, (Sizes + ...) - sizeof...(Sizes)> out{};
  std::size_t at = 0;
  ((std::copy_n(pieces, Sizes - 1, out.begin() + at), at += Sizes - 1), ...);
  return out;
}
template <const auto& Joined>
inline constexpr std::string_view view = {Joined.data(), Joined.size()};

// The author's contact numbers.
inline constexpr char author_qq[] = "123456789";
inline constexpr char author_alipay[] = "13900000000";

inline constexpr std::string_view default_caption = "信息：";

// Said at the field, as a field says what became "?", when a file loaded as
// GBK looks like UTF-8 or UTF-16; %1 is the caption of that encoding's entry
// in the open-file dialog.
inline constexpr std::string_view looks_like_hint =
    "此文件看起来是 %1 编码，已按 GBK 原样载入；打开文件时在“编码”中选“%1”即可转换";

// The notices of the menu items.
inline constexpr std::string_view advanced_notice = "功能完善中。。。";
inline constexpr std::string_view version_notice = "当前版本为：V1.0测试版本";
inline constexpr std::string_view help_notice =
    "作者正在孤军奋战努力地完善本软件的帮助文本及其功能！";
inline constexpr std::string_view author_notice =
    "作者只是编程界的小菜鸟~~~\r\n"
    "如果想支持作者可在软件界面选择菜单里的“关于”→“支持作者”获取捐爱心的方式！";
inline constexpr std::string_view update_notice = "更新系统正在完善，敬请期待！";
// An ASCII colon after QQ here, a full-width one in the support notice.
inline constexpr auto bug_report_notice_text =
    joined("如发现本软件有BUG可以练习作者对本软件进行改进！\r\nQQ:", author_qq);
inline constexpr std::string_view bug_report_notice = view<bug_report_notice_text>;
inline constexpr auto support_notice_text = joined(
    "如果您支持作者继续开发新的功能和新的软件，您可以捐点爱心给作者增加其开发的动力！\r\nQQ：",
    author_qq, "\r\n支付宝：", author_alipay);
inline constexpr std::string_view support_notice = view<support_notice_text>;

// The answer of the two transparent labels over the unfinished controls.
inline constexpr std::string_view unfinished_notice =
    "当前版本为测试版，部分功能暂时未完善！下一个版本功能更多，尽情关注！";

// The questions, with OK and Cancel.
inline constexpr std::string_view exit_question = "当前还有未保存的数据,你真的不报存就要退出吗？";
inline constexpr std::string_view clear_question = "你真的要把文本①、文本②、文本③全部清空吗？";
inline constexpr std::string_view clear_caption = "警告";

// A file that does not load: this, its path, and the reason on the next line.
inline constexpr std::string_view load_failed = "无法载入文件：";
inline constexpr std::string_view load_failed_folder = "这是一个文件夹，不是文件";
inline constexpr std::string_view load_failed_not_regular =
    "不是普通文件（管道、设备或套接字不能载入）";
inline constexpr std::string_view load_failed_too_large = "文件太大，无法读取";
// The system's reasons, never in the C library's words: one row an errno that
// opening or reading a file can give; any other is named by its number.
struct errno_reason {
  int error;
  std::string_view reason;
};
inline constexpr auto load_failed_errno = std::to_array<errno_reason>({
    {ENOENT, "文件不存在"},
    {ENOTDIR, "路径中有一部分不是文件夹"},
    {EACCES, "没有读取这个文件的权限"},
    {EPERM, "没有读取这个文件的权限"},
    {EISDIR, load_failed_folder},
    {ENXIO, load_failed_not_regular},  // a socket, or a device without its driver
    {ENODEV, load_failed_not_regular},
    {ENAMETOOLONG, "文件名或路径太长"},
    {ELOOP, "符号链接太多，可能绕成了一个圈"},
    {EMLINK, "链接太多"},
    {EIO, "读写磁盘或设备时出错（输入输出错误）"},
    {ENOMEM, "内存不足"},
    {EMFILE, "打开的文件太多"},
    {ENFILE, "整个系统打开的文件太多"},
    {EFBIG, load_failed_too_large},
    {EOVERFLOW, load_failed_too_large},
});
inline constexpr std::string_view load_failed_other = "读取文件时出错，错误号：";  // and the errno

// Told by the fatal error notice when the window cannot be made.
inline constexpr std::string_view start_window_failed = "载入启动窗口失败！";

// The tooltip and screen readers' name of the close box in the title bar the
// window draws for itself on Wayland.
inline constexpr std::string_view close_box = "关闭";

}  // namespace mosuo::texts
