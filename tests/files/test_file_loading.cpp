// Loading a file: byte for byte up to the first zero byte, and every way a
// file can fail to load reported with its cause, without blocking.
#include <fcntl.h>  // open
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>  // mkfifo, chmod
#include <sys/un.h>
#include <unistd.h>  // truncate, geteuid

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>

#include "files/file_loading.hpp"

namespace mosuo {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder named with the process id, so runs in separate processes never
// share files, and removes it whole afterwards.
class FileLoading : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosuo-load-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The folder's permissions are opened first so remove_all can list and delete everything in
    // it.
    fs::permissions(dir_, fs::perms::all);
    fs::remove_all(dir_);
  }
  // Binary mode keeps every byte as given, with no newline translation. The temporary stream is
  // flushed and closed at the end of the statement, before the path is returned. Writing the same
  // name again replaces that file, which the rows rely on.
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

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
  for (const row& r : rows) {
    // With no encoding given, every row expects the bytes unconverted, cut at the first zero byte.
    const loaded_file loaded = load_file(file("f", r.bytes));
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.value, r.expected);
  }
}

// UTF-8 中文 and its GBK bytes, the characters most rows are made of.
constexpr std::string_view utf_8_chinese = "\xE4\xB8\xAD\xE6\x96\x87";
constexpr std::string_view gbk_chinese = "\xD6\xD0\xCE\xC4";

TEST_F(FileLoading, EachEncodingGivesTheFieldsGbkBytes) {
  using namespace std::string_literals;
  const std::string utf_8 = std::string(utf_8_chinese) + "\r\na\n";
  const std::string gbk = std::string(gbk_chinese) + "\r\na\n";
  // The first non-ASCII character comes only after 100000 ASCII bytes, so automatic detection must
  // still find UTF-8 that late.
  const std::string ascii_then_utf_8 = std::string(100000, 'a') + std::string(utf_8_chinese);
  struct row {
    const char* file;
    std::string bytes;
    encoding chosen;
    std::string expected;
    std::int64_t replaced = 0;
    // Rows set looks_like only when GBK was chosen but the bytes look like another form; the bytes
    // are then kept as they are, cut at the first zero byte. For example, the UTF-16LE row keeps
    // FF FE 2D 4E 0D and stops at the zero byte after it.
    encoding looks_like = encoding::gbk;  // read as GBK
  };
  const std::vector<row> rows = {
      {"UTF-8", utf_8, encoding::gbk, utf_8, 0, encoding::utf_8},
      {"UTF-8", utf_8, encoding::automatic, gbk},
      {"UTF-8", utf_8, encoding::utf_8, gbk},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf_8, encoding::gbk, "\xEF\xBB\xBF" + utf_8, 0,
       encoding::utf_8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf_8, encoding::automatic, gbk},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf_8, encoding::utf_8, gbk},
      {"UTF-8, an emoji",
       "a\xF0\x9F\x98\x80"
       "b",
       encoding::automatic, "a?b", 1},
      {"UTF-8, an emoji",
       "a\xF0\x9F\x98\x80"
       "b",
       encoding::utf_8, "a?b", 1},
      {"UTF-8, a zero", std::string(utf_8_chinese) + "\0\xF0\x9F\x98\x80"s, encoding::utf_8,
       std::string(gbk_chinese)},
      {"UTF-8, malformed", "\xE4\xB8\xAD\xFF\xE6\x96\x87", encoding::utf_8, "\xD6\xD0?\xCE\xC4", 1},
      {"UTF-8, malformed", "\xE4\xB8\xAD\xFF\xE6\x96\x87", encoding::automatic,
       "\xE4\xB8\xAD\xFF\xE6\x96\x87"},
      {"UTF-8 after 100000 ASCII bytes", ascii_then_utf_8, encoding::automatic,
       std::string(100000, 'a') + std::string(gbk_chinese)},
      {"UTF-16LE", "\xFF\xFE\x2D\x4E\r\0\n\0"s, encoding::gbk, "\xFF\xFE\x2D\x4E\r", 0,
       encoding::utf_16},
      {"UTF-16LE", "\xFF\xFE\x2D\x4E\r\0\n\0"s, encoding::automatic, "\xD6\xD0\r\n"},
      {"UTF-16LE", "\xFF\xFE\x2D\x4E\r\0\n\0"s, encoding::utf_16, "\xD6\xD0\r\n"},
      {"UTF-16BE", "\xFE\xFF\x4E\x2D\0\r\0\n"s, encoding::gbk, "\xFE\xFF\x4E\x2D", 0,
       encoding::utf_16},
      {"UTF-16BE", "\xFE\xFF\x4E\x2D\0\r\0\n"s, encoding::automatic, "\xD6\xD0\r\n"},
      {"UTF-16BE", "\xFE\xFF\x4E\x2D\0\r\0\n"s, encoding::utf_16, "\xD6\xD0\r\n"},
      {"UTF-16 without a mark", "A\0B\0"s, encoding::utf_16, "AB"},
      {"UTF-16 without a mark", "A\0B\0"s, encoding::automatic, "A"},  // seen as GBK
      {"GBK", gbk, encoding::gbk, gbk},
      {"GBK", gbk, encoding::automatic, gbk},
      {"GBK", gbk, encoding::utf_8, "????\r\na\n", 4},
      {"ASCII", "plain\r\n", encoding::gbk, "plain\r\n"},
      {"ASCII", "plain\r\n", encoding::automatic, "plain\r\n"},
      {"ASCII", "plain\r\n", encoding::utf_8, "plain\r\n"},
      {"联通 in GBK", "\xC1\xAA\xCD\xA8", encoding::gbk, "\xC1\xAA\xCD\xA8"},
      {"联通 in GBK", "\xC1\xAA\xCD\xA8", encoding::automatic, "\xC1\xAA\xCD\xA8"},
      {"联通 in GBK", "\xC1\xAA\xCD\xA8", encoding::utf_8, "???", 3},
  };
  for (const row& r : rows) {
    // A GBK file read as UTF-8 becomes one "?" per invalid byte: D6 D0 CE C4 gives four, with
    // replaced counting 4.
    const loaded_file loaded = load_file(file("f", r.bytes), r.chosen);
    const std::string label =
        r.file + std::string(" as choice ") + std::to_string(static_cast<int>(r.chosen));
    EXPECT_TRUE(loaded.ok()) << label << ": " << loaded.error;
    EXPECT_EQ(loaded.value, r.expected) << label;
    EXPECT_EQ(loaded.replaced, r.replaced) << label;
    EXPECT_EQ(loaded.looks_like, r.looks_like) << label;
  }
}

TEST_F(FileLoading, FailuresSayWhy) {
  // A path that goes through a regular file as though it were a folder must fail with ENOTDIR.
  const std::string file_in_a_file = file("plain", "x") + "/inner";
  const std::string too_long_name = (dir_ / std::string(300, 'n')).string();
  const std::string loop = (dir_ / "loop").string();
  // A link that points to itself cannot be resolved, so opening it fails with ELOOP.
  fs::create_symlink(loop, loop);
  struct row {
    std::string path;
    load_failure failure;
    int error = 0;
  };
  // A folder and /dev/null have failure kinds of their own and leave error at zero; only system
  // failures carry an errno.
  const std::vector<row> rows = {
      {(dir_ / "missing").string(), load_failure::system, ENOENT},
      {"", load_failure::system, ENOENT},
      {file_in_a_file, load_failure::system, ENOTDIR},
      {dir_.string(), load_failure::folder},
      {"/dev/null", load_failure::not_regular},
      {too_long_name, load_failure::system, ENAMETOOLONG},
      {loop, load_failure::system, ELOOP},
  };
  for (const row& r : rows) {
    const loaded_file loaded = load_file(r.path);
    EXPECT_EQ(loaded.failure, r.failure) << r.path;
    EXPECT_EQ(loaded.error, r.error) << r.path;
  }
}

TEST_F(FileLoading, AFifoOrASocketIsRefusedWithoutBlocking) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading blocks until a writer appears, so loading runs on another thread.
  // The 10-second wait turns a block into a failed test rather than a hang.
  auto loading = std::async(std::launch::async, [&] { return load_file(fifo); });
  ASSERT_EQ(loading.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "blocked on a FIFO";
  EXPECT_EQ(loading.get().failure, load_failure::not_regular);

  // Binding a Unix socket to a path creates a socket file there. Opening it already fails with
  // ENXIO, so the result is a system failure rather than not_regular.
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir_ / "socket").string();
  // The address was zeroed and at most one byte less than sun_path is copied, so the path stays
  // zero-terminated.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const loaded_file from_socket = load_file(socket_path);
  EXPECT_EQ(from_socket.failure, load_failure::system);
  EXPECT_EQ(from_socket.error, ENXIO) << "opening a socket fails before its type is seen";
  ::close(s);
}

TEST_F(FileLoading, AFileOfAnySizeLoadsUpToItsFirstZeroByte) {
  const std::string big = file("big", "AB");
  // Extending the file to 2^32 + 2 bytes puts it past any 32-bit size without writing the zeros.
  // Loading must stop after AB instead of reading four gigabytes.
  ASSERT_EQ(::truncate(big.c_str(), (std::int64_t{1} << 32) + 2), 0);  // sparse: zeros, unwritten
  const loaded_file loaded = load_file(big);
  EXPECT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value, "AB") << "reading stops at the zero byte after AB";
}

TEST_F(FileLoading, ReadingToConvertStopsWhereTheTextEnds) {
  using namespace std::string_literals;
  struct row {
    encoding chosen;
    std::string start, expected;
  };
  const std::vector<row> rows = {
      {encoding::automatic, "AB", "AB"},
      {encoding::utf_8, "AB", "AB"},
      {encoding::utf_16, "A\0"s, "A"},  // the zero unit after A, not its zero byte
      {encoding::automatic,
       "\xFF\xFE"
       "A\0"s,
       "A"},
  };
  for (const row& r : rows) {
    const std::string big = file("big", r.start);
    // The same name is rewritten and extended again for each row.
    ASSERT_EQ(::truncate(big.c_str(), (std::int64_t{1} << 32) + 2), 0);  // sparse: zeros, unwritten
    EXPECT_EQ(load_file(big, r.chosen).value, r.expected);
  }
}

TEST_F(FileLoading, AFileWithoutReadPermissionIsRefused) {
  // Root bypasses read permission, so no EACCES could be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file, so permissions cannot be tested";
  const std::string locked = file("locked", "secret");
  // With every permission removed, opening for reading fails with EACCES.
  fs::permissions(locked, fs::perms::none);
  const loaded_file loaded = load_file(locked);
  EXPECT_EQ(loaded.failure, load_failure::system);
  EXPECT_EQ(loaded.error, EACCES);
}

}  // namespace
}  // namespace mosuo
