// Loading a file: byte for byte up to the first zero byte, and every way a
// file can fail to load reported with its reason, without blocking.
#include <fcntl.h>  // open
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>  // mkfifo, chmod
#include <sys/un.h>
#include <unistd.h>  // truncate, geteuid

#include <algorithm>
#include <cstring>  // strerror
#include <filesystem>
#include <fstream>
#include <future>

#include "app/file_loading.hpp"
#include "app/user_texts.hpp"

namespace mosuo {
namespace {

namespace fs = std::filesystem;

class FileLoading : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosuo-load-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::all);
    fs::remove_all(dir_);
  }
  // Writes the bytes in binary mode under the test's folder and returns the path; the unnamed
  // stream is closed at the end of the statement, so the file is complete before it is loaded, and
  // writing the same name again truncates it.
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

// A zero byte ends the text, and nothing else is changed: line endings, a UTF-8 mark and GBK
// bytes, including a lead byte with no trail byte, come back exactly.
TEST_F(FileLoading, TakesTheBytesUpToTheFirstZeroByte) {
  struct row {
    std::string bytes, expected;
  };
  const std::vector<row> rows = {
      {std::string("AB\0CD", 5), "AB"},
      {"", ""},
      {std::string("\0AB", 3), ""},
      {"a\nb\rc\r\n", "a\nb\rc\r\n"},  // no line-ending conversion
      {"\xEF\xBB\xBF"
       "abc",
       "\xEF\xBB\xBF"
       "abc"},                                           // the UTF-8 mark stays
      {"\xD6\xD0\xCE\xC4\xD6", "\xD6\xD0\xCE\xC4\xD6"},  // GBK as it is, a lone lead byte too
  };
  // Each row rewrites the same file "f".
  for (const row& r : rows) {
    const loaded_file loaded = load_file(file("f", r.bytes));
    // Even an empty file, or one that starts with a zero byte, loads successfully with an empty
    // value.
    EXPECT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_EQ(loaded.value, r.expected);
  }
}

TEST_F(FileLoading, FailuresNameTheirReasonInChinese) {
  // A path that goes below a regular file fails with ENOTDIR.
  const std::string file_in_a_file = file("plain", "x") + "/inner";
  // A single 300-character name component is longer than common file systems allow, so it fails
  // with ENAMETOOLONG.
  const std::string too_long_name = (dir_ / std::string(300, 'n')).string();
  const std::string loop = (dir_ / "loop").string();
  // A link that points to itself can never be resolved, so opening it fails with ELOOP.
  fs::create_symlink(loop, loop);
  struct row {
    std::string path, reason;
  };
  // The empty path is reported the same way as a missing file.
  const std::vector<row> rows = {
      {(dir_ / "missing").string(), "文件不存在"},
      {"", "文件不存在"},
      {file_in_a_file, "路径中有一部分不是文件夹"},
      {dir_.string(), "这是一个文件夹，不是文件"},
      {"/dev/null", "不是普通文件（管道、设备或套接字不能载入）"},
      {too_long_name, "文件名或路径太长"},
      {loop, "符号链接太多，可能绕成了一个圈"},
  };
  for (const row& r : rows) {
    const loaded_file loaded = load_file(r.path);
    EXPECT_FALSE(loaded.ok) << r.path;
    EXPECT_EQ(loaded.reason, r.reason) << r.path;
  }
}

// Chinese text, never the C library's own words for the error.
bool reads_as_chinese(const std::string& reason, int error) {
  // Every byte of Chinese text in UTF-8 has its high bit set, so a single such byte counts as
  // Chinese.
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
    const std::string reason = load_failure_reason(r.error);
    EXPECT_TRUE(reads_as_chinese(reason, r.error)) << r.error << ": " << reason;
    EXPECT_NE(reason.find(r.means), std::string::npos) << r.error << ": " << reason;
    EXPECT_FALSE(reason.starts_with(texts::load_failed_other)) << "listed, yet general: " << reason;
  }
}

TEST(LoadFailureReasons, AnUnlistedErrorIsNamedByItsNumber) {
  // Zero and 4095 are included so that odd values also take the numbered form, for example
  // "错误号：4095".
  for (const int error : {EPROTO, ESTALE, 0, 4095}) {
    const std::string reason = load_failure_reason(error);
    EXPECT_EQ(reason, "读取文件时出错，错误号：" + std::to_string(error));
  }
}

// Opening a FIFO for reading with no writer blocks under POSIX, so the load runs on another thread
// and gets 10 seconds; a hang then fails the test instead of freezing it.
TEST_F(FileLoading, AFifoOrASocketIsRefusedWithoutBlocking) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto loading = std::async(std::launch::async, [&] { return load_file(fifo); });
  ASSERT_EQ(loading.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "blocked on a FIFO";
  EXPECT_FALSE(loading.get().ok);

  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir_ / "socket").string();
  // The address was zero-initialised and at most size minus one bytes are copied, so sun_path
  // stays terminated.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Binding created a socket file at the path, and it must be refused as not a regular file.
  const loaded_file from_socket = load_file(socket_path);
  EXPECT_FALSE(from_socket.ok);
  EXPECT_EQ(from_socket.reason, texts::load_failed_not_regular);
  ::close(s);
}

TEST_F(FileLoading, AFileOfAnySizeLoadsUpToItsFirstZeroByte) {
  const std::string big = file("big", "AB");
  // Extends the file to 2^32 + 2 bytes without writing them, so only a little disk space is used;
  // a size past 32 bits must still load and stop at byte 2.
  ASSERT_EQ(::truncate(big.c_str(), (std::int64_t{1} << 32) + 2), 0);  // sparse: zeros, unwritten
  const loaded_file loaded = load_file(big);
  EXPECT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.value, "AB") << "reading stops at the zero byte after AB";
}

TEST_F(FileLoading, AFileWithoutReadPermissionIsRefused) {
  // Root bypasses the mode bits, so the open would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file, so permissions cannot be tested";
  const std::string locked = file("locked", "secret");
  // With no permission bits the open fails with EACCES.
  fs::permissions(locked, fs::perms::none);
  EXPECT_EQ(load_file(locked).reason, "没有读取这个文件的权限");
}

}  // namespace
}  // namespace mosuo
