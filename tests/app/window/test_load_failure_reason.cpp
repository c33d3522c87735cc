// Why a file did not load, as the window says it: in Chinese, never in the C
// library's words.
#include <gtest/gtest.h>

#include <algorithm>  // ranges::any_of
#include <cerrno>
#include <cstring>  // strerror
#include <string>
#include <vector>

#include "window/load_failure_reason.hpp"
#include "window/window_texts.hpp"

namespace mosuo {
namespace {

// Chinese text, never the C library's own words for the error.
bool reads_as_chinese(const std::string& reason, int error) {
  const bool has_chinese = std::ranges::any_of(reason, [](char c) { return (c & 0x80) != 0; });
  return has_chinese && reason.find(std::strerror(error)) == std::string::npos;
}

TEST(LoadFailureReasons, EveryListedErrorHasAChineseReason) {
  struct row {
    int error;
    const char* means;  // a word the reason must hold
  };
  const std::vector<row> rows = {
      {ENOENT, "不存在"},      {EACCES, "权限"},        {EPERM, "权限"},
      {EISDIR, "文件夹"},      {ENXIO, "普通文件"},     {ENODEV, "普通文件"},
      {ENAMETOOLONG, "太长"},  {ELOOP, "链接太多"},     {EMLINK, "链接太多"},
      {EIO, "输入输出错误"},   {ENOMEM, "内存不足"},    {EMFILE, "文件太多"},
      {ENFILE, "文件太多"},    {ENOTDIR, "不是文件夹"}, {EFBIG, "文件太大"},
      {EOVERFLOW, "文件太大"},
  };
  for (const row& r : rows) {
    const std::string reason = load_failure_reason(load_failure::system, r.error);
    EXPECT_TRUE(reads_as_chinese(reason, r.error)) << r.error << ": " << reason;
    EXPECT_NE(reason.find(r.means), std::string::npos) << r.error << ": " << reason;
    EXPECT_FALSE(reason.starts_with(texts::load_failed_other)) << "listed, yet general: " << reason;
  }
}

TEST(LoadFailureReasons, AnUnlistedErrorIsNamedByItsNumber) {
  for (const int error : {EPROTO, ESTALE, 0, 4095}) {
    const std::string reason = load_failure_reason(load_failure::system, error);
    EXPECT_EQ(reason, "读取文件时出错，错误号：" + std::to_string(error));
  }
}

TEST(LoadFailureReasons, AFileRefusedForWhatItIsIsNamedSo) {
  EXPECT_EQ(load_failure_reason(load_failure::folder, 0), "这是一个文件夹，不是文件");
  EXPECT_EQ(load_failure_reason(load_failure::not_regular, 0),
            "不是普通文件（管道、设备或套接字不能载入）");
}

}  // namespace
}  // namespace mosuo
