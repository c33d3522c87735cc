// mosuo-cli as a process: its input, its output bytes and its exit status.
#include <fcntl.h>  // open, fcntl
#include <gtest/gtest.h>
#include <poll.h>          // poll
#include <pty.h>           // forkpty: standard error on a terminal
#include <sys/resource.h>  // rusage
#include <sys/wait.h>      // waitpid, wait4, WEXITSTATUS
#include <unistd.h>        // getpid, fork, pipe

#include <algorithm>  // count
#include <chrono>
#include <csignal>  // SIGPIPE
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>  // sleep_for
#include <vector>

#include "encoding/from_gbk.hpp"
#include "encoding/to_gbk.hpp"
#include "random_text.hpp"
#include "text/bytes.hpp"  // bytes_to_text
#include "text/panel_commands.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace mosuo;
using namespace std::string_literals;

struct outcome {
  int status;
  std::string out, err;
};

class MosuoCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosuo-cli-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Runs the tool with `args` (already quoted) and `input` on standard input.
  outcome run(const std::string& args, const std::string& input = "") {
    const std::string in = file("stdin", input);
    return shell(cli + args + " <'" + in + "'");
  }
  // Runs a shell command line whose last command writes to standard output.
  outcome shell(const std::string& line) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command =
        "{ " + line + "; } >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WEXITSTATUS(raw), slurp(out), slurp(err)};
  }

  // Starts the tool with `args`, standard input and output on the given file
  // descriptors, standard error into a file, and SIGPIPE ignored or not.
  pid_t start(const std::vector<std::string>& args, int in, int out, bool ignore_sigpipe = false,
              const std::string& block_size = "") {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    if (!block_size.empty()) env_strings.push_back("MOSUO_CLI_BLOCK_SIZE=" + block_size);
    std::vector<char*> argv = {const_cast<char*>(MOSUO_CLI)}, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (std::string& e : env_strings) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const int err =
        ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {  // only calls that are safe between fork and exec
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
      ::execve(MOSUO_CLI, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(err);
    return pid;
  }
  // The raw status once the process has ended, or nullopt if it is still
  // running after a long while (then it is killed).
  static std::optional<int> wait_for(pid_t pid) {
    int raw = 0;
    for (int tries = 0; tries < 3000; ++tries) {
      if (::waitpid(pid, &raw, WNOHANG) == pid) return raw;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    return std::nullopt;
  }
  // Up to `count` bytes from `fd`, fewer at its end or when none come for a
  // long while.
  static std::string read_up_to(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 30000) <= 0) break;
      const ssize_t n = ::read(fd, bytes.data() + got, count - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }

  const std::string cli = std::string("'") + MOSUO_CLI + "' ";

  fs::path dir_;
};

TEST_F(MosuoCli, EachKindOfCommandWritesExactlyTheFieldsBytes) {
  struct row {
    std::string args, input, expected;
  };
  const std::vector<row> rows = {
      {"spaces",
       "a b\xA1\xA1"
       "c\r\n",
       "abc\r\n"},
      {"line-breaks", "a\r\r\n\nb", "ab"},
      {"repeated-lines", "ab\r\nAB\r\nab\r\n", "ab\r\n\r\n\r\n"},
      {"repeated-lines --case-sensitive", "ab\r\nAB\r\nab", "ab\r\nAB\r\n"},
      {"repeated-chars", "\xD6\xD0\xCE\xC4\xD6\xD0", "\xD6\xD0\xCE\xC4"},
      {"byte-list", "\xD6\xD0", "{214,208}"},
      {"from-byte-list", "{72,105}", "Hi"},
      {"hex", "a\r\n", "61 D A"},
      {"upper", "abc\x81\x61", "ABC\x81\x61"},
      {"full-width",
       "\xA3\xFB"
       "1\xA3\xAC"
       "2\xA3\xFD",
       "{1,2}"},
      {"hex", std::string("AB\0CD", 5), "41 42"},  // the input ends at its first zero byte
      {"spaces", "", ""},
  };
  for (const row& r : rows) {
    const outcome o = run(r.args, r.input);
    EXPECT_EQ(o.status, 0) << r.args << ": " << o.err;
    EXPECT_EQ(o.out, r.expected) << r.args;
    EXPECT_EQ(o.err, "") << r.args;
  }
}

TEST_F(MosuoCli, ReadsFilesAndTheContentText) {
  const std::string source = file("source", "xaAbBy"), content = file("content", "ab");
  EXPECT_EQ(run("delete-text --content '" + content + "' '" + source + "'").out, "xy");
  EXPECT_EQ(run("delete-text --case-sensitive --content='" + content + "' '" + source + "'").out,
            "xaAbBy");
  EXPECT_EQ(run("delete-text --content '" + content + "' -", "abab").out, "");
}

TEST_F(MosuoCli, BadUseNamesTheProblemAndWritesNothing) {
  const std::string content = file("content", "a");
  struct row {
    std::string args, problem;
  };
  const std::vector<row> rows = {
      {"", "no COMMAND"},
      {"frobnicate", "unknown command frobnicate"},
      {"spaces --frob", "unknown option --frob"},
      {"delete-text", "delete-text needs --content FILE"},
      {"spaces --content", "--content needs a FILE"},
      {"hex '" + (dir_ / "missing").string() + "'", "No such file or directory"},
      {"hex '" + dir_.string() + "'", "Is a directory"},
      {"delete-text --content '" + (dir_ / "missing").string() + "'", "cannot open"},
      {"hex a b", "more than one FILE"},
  };
  for (const row& r : rows) {
    const outcome o = run(r.args, "some input");
    EXPECT_EQ(o.status, 2) << r.args;
    EXPECT_EQ(o.out, "") << r.args;
    EXPECT_NE(o.err.find(r.problem), std::string::npos) << r.args << ": " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line: " << o.err;
  }
}

TEST_F(MosuoCli, EveryCommandWritesTheCoresBytesHoweverItsInputArrives) {
  random_text::generator gen(41);
  // the text ends at the zero byte; the bytes after it are not part of it
  const std::string input = gen.long_text(3000) + std::string("\0", 1) + gen.text(8);
  const std::string source = file("source", input), content = file("content", "a\xD6");
  struct way {
    std::string before, after;    // around the tool and its command
    std::size_t read_before = 0;  // bytes of the input read before the tool starts
  };
  const std::string named = " '" + source + "'", piped = "cat '" + source + "' | ";
  const std::vector<way> ways = {
      {"", named},                         // a file named on the command line
      {"", " < '" + source + "'"},         // a file on standard input
      {piped, ""},                         // a pipe
      {"MOSUO_CLI_BLOCK_SIZE=1 ", named},  // each byte its own block
      {"MOSUO_CLI_BLOCK_SIZE=3 ", named},
      {"MOSUO_CLI_BLOCK_SIZE=64 ", named},
      {"MOSUO_CLI_BLOCK_SIZE=65 ", named},
      {piped + "MOSUO_CLI_BLOCK_SIZE=2 ", ""},
      // standard input that the shell has read from already
      {"{ dd bs=7 count=1 of=/dev/null 2>/dev/null; ", "; } < '" + source + "'", 7},
  };
  for (const panel_command& command : panel_commands) {
    for (const way& w : ways) {
      const text expected = command.run(
          {bytes_to_text(input.substr(w.read_before)), "a\xD6", case_sense::ascii_folded});
      const std::string line =
          w.before + cli + std::string(command.name) + " --content '" + content + "'" + w.after;
      const outcome o = shell(line);
      EXPECT_EQ(o.status, 0) << line << ": " << o.err;
      EXPECT_EQ(o.out, expected) << line;
      EXPECT_EQ(o.err, "") << line;
    }
  }
}

TEST_F(MosuoCli, RepeatedLinesWritesItsPiecesOfTheInputInOrder) {
  // pieces of every size: a line break alone, lines between repeats, and
  // long runs of new lines, larger than the buffer that gathers small pieces
  std::string input;
  for (int k = 0; k < 30000; ++k) {
    input += k % 3 == 0 ? "again\r\n" : "line " + std::to_string(k % 7 == 0 ? k : k % 5) + "\r\n";
    if (k % 10000 == 0) input += std::string(100000, 'x') + std::to_string(k) + "\r\n";
  }
  for (const std::string args : {"repeated-lines", "repeated-lines --case-sensitive"}) {
    const outcome o = run(args, input);
    EXPECT_EQ(o.status, 0) << args << ": " << o.err;
    EXPECT_TRUE(o.out == delete_repeated_lines(input, args.ends_with("sensitive")
                                                          ? case_sense::exact
                                                          : case_sense::ascii_folded))
        << args;
  }
}

TEST_F(MosuoCli, AReaderThatStopsEarlyEndsItAtOnceAndQuietly) {
  struct row {
    bool sigpipe_ignored;
    bool killed_by_sigpipe;  // as cat is; where SIGPIPE is ignored, status 1
  };
  for (const row r : {row{false, true}, row{true, false}}) {
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    // As much input as the pipe holds, and an input that never ends: a tool
    // that waited for its end would never end either.
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    const std::string a(1 << 16, 'a');
    ASSERT_GT(::write(in[1], a.data(), a.size()), 100);
    const pid_t pid = start({"hex"}, in[0], out[1], r.sigpipe_ignored);
    ::close(in[0]);
    ::close(out[1]);
    const std::string first = read_up_to(out[0], 100);
    ::close(out[0]);
    const std::optional<int> raw = wait_for(pid);
    ::close(in[1]);

    ASSERT_TRUE(raw) << "still running after its reader left";
    std::string hex;
    while (hex.size() < 100) hex += "61 ";
    EXPECT_EQ(first, hex.substr(0, 100));
    if (r.killed_by_sigpipe) {
      EXPECT_TRUE(WIFSIGNALED(*raw) && WTERMSIG(*raw) == SIGPIPE) << *raw;
    } else {
      EXPECT_TRUE(WIFEXITED(*raw) && WEXITSTATUS(*raw) == 1) << *raw;
    }
    EXPECT_EQ(slurp(dir_ / "stderr"), "");
  }
}

TEST_F(MosuoCli, AFileCutShortWhileStreamedEndsWhereTheReadingEnded) {
  random_text::generator gen(42);
  const std::string input = gen.long_text(200000);
  const std::string path = file("source", input);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  // The first block's output, two bytes a byte at least, is more than the pipe
  // holds, so the tool waits to write it before it reads again.
  ASSERT_EQ(::fcntl(out[0], F_SETPIPE_SZ, 4096), 4096);
  const pid_t pid = start({"hex", path}, 0, out[1], false, "4096");
  ::close(out[1]);
  std::string got = read_up_to(out[0], 100);
  fs::resize_file(path, 10);  // below what the tool has read already
  got += read_up_to(out[0], input.size() * 4);
  ::close(out[0]);
  const std::optional<int> raw = wait_for(pid);

  ASSERT_TRUE(raw);
  EXPECT_TRUE(WIFEXITED(*raw) && WEXITSTATUS(*raw) == 0) << *raw;
  const std::string expected = to_hex_dump(input.substr(0, 4096));
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the hex dump of the bytes read before the file was cut short";
  EXPECT_EQ(slurp(dir_ / "stderr"), "");
}

TEST_F(MosuoCli, HelpListsEveryCommand) {
  const outcome o = run("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* name :
       {"spaces", "line-breaks", "tab-line-breaks", "delete-text", "repeated-chars",
        "repeated-lines", "byte-list", "from-byte-list", "hex", "upper", "lower", "full-width"}) {
    EXPECT_NE(o.out.find(std::string("  ") + name + " "), std::string::npos) << name;
  }
}

// 你 好 and 好好学习 in UTF-8, the issue's own examples.
const std::string ni_hao = "\xE4\xBD\xA0 \xE5\xA5\xBD";
const std::string hao = "\xE5\xA5\xBD", xue_xi = "\xE5\xAD\xA6\xE4\xB9\xA0";

TEST_F(MosuoCli, AnEncodingConvertsTheInputToGbkAndTheResultBack) {
  const std::string said_replaced_1 =
      "mosuo-cli: 1 character became \"?\" (GBK cannot hold it, or the bytes are malformed)\n";
  const std::string content = file("content", hao);
  struct row {
    std::string args, input, expected, err;
  };
  const std::vector<row> rows = {
      {"spaces -e utf-8", ni_hao, "\xE4\xBD\xA0\xE5\xA5\xBD", ""},
      {"repeated-chars --encoding utf-8", hao + hao + xue_xi, hao + xue_xi, ""},
      {"delete-text --encoding=utf-8 --content '" + content + "'", ni_hao + hao, "\xE4\xBD\xA0 ",
       ""},
      {"byte-list -e utf-8", "\xE4\xB8\xAD", "{214,208}", ""},  // 中: its GBK bytes
      {"hex -e utf-8", "\xE4\xB8\xAD", "D6 D0", ""},
      {"from-byte-list -e utf-8", "{214,208}", "\xE4\xB8\xAD", ""},
      {"from-byte-list -e utf-8", "{214}", "\xEF\xBF\xBD",
       "mosuo-cli: 1 byte of the result is no GBK character, written as U+FFFD\n"},
      {"spaces -e utf-8", "a\xF0\x9F\x98\x80 b", "a?b", said_replaced_1},  // an emoji
      {"spaces -e utf-8", "a\xFF b", "a?b", said_replaced_1},              // malformed
      {"hex -e utf-8", "a\0b"s, "61", ""},                                 // U+0000 ends the text
      {"lower -e utf-8",
       "\xEF\xBB\xBF"
       "AB\r\n",
       "ab\r\n", ""},  // the mark is dropped
      // UTF-16 in the input's byte order, with a mark, little-endian without one
      {"upper -e utf-16",
       "\xFF\xFE"
       "a\0\x41\xFF"s,
       "\xFF\xFE"
       "A\0\x21\xFF"s,
       ""},  // aａ
      {"upper -e utf-16", "\xFE\xFF\0a\xFF\x41"s, "\xFE\xFF\0A\xFF\x21"s, ""},
      {"upper -e utf-16", "a\0"s,
       "\xFF\xFE"
       "A\0"s,
       ""},
      {"hex -e utf-16",
       "\xFF\xFE"
       "a\0"s,
       "\xFF\xFE"
       "6\0"
       "1\0"s,
       ""},
      {"spaces -e utf-16", "", "", ""},
      // auto: a mark, else well-formed UTF-8 with a character of several bytes, else GBK
      {"spaces -e auto", ni_hao, "\xE4\xBD\xA0\xE5\xA5\xBD", ""},
      {"spaces -e auto", "\xD6\xD0 \xCE\xC4", "\xD6\xD0\xCE\xC4", ""},
      {"spaces -e auto", "\xFE\xFF\0a\0 \0b"s, "\xFE\xFF\0a\0b"s, ""},
      // standard input is a regular file here, judged on all of it
      {"spaces -e auto", std::string(70000, 'a') + ni_hao,
       std::string(70000, 'a') + "\xE4\xBD\xA0\xE5\xA5\xBD", ""},
      {"spaces -e auto", ni_hao + std::string(70000, 'a') + "\xD6\xD0",
       ni_hao + std::string(70000, 'a') + "\xD6\xD0", ""},  // GBK: A0 takes the space
      {"spaces -e gbk", ni_hao, ni_hao, ""},  // the bytes as they are: A0 takes the space
  };
  for (const row& r : rows) {
    for (const std::string block_size : {"", "1", "2"}) {
      const std::string env = block_size.empty() ? "" : "MOSUO_CLI_BLOCK_SIZE=" + block_size + " ";
      const outcome o = shell(env + cli + r.args + " <'" + file("stdin", r.input) + "'");
      EXPECT_EQ(o.status, 0) << env << r.args << ": " << o.err;
      EXPECT_EQ(o.out, r.expected) << env << r.args;
      EXPECT_EQ(o.err, r.err) << env << r.args;
    }
  }
}

// "auto" judges a regular file on all of it, as the window judges a file it
// loads, and a pipe on its first 64 KiB, whether the command streams or not.
TEST_F(MosuoCli, AutoJudgesAllOfARegularFileAndTheFirstBlockOfAPipe) {
  const std::string ascii(70000, 'a');
  const std::string zhong_wen_zhong = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD";  // 中文中
  const std::string zhong_wen_zhong_gbk = "\xD6\xD0\xCE\xC4\xD6\xD0";
  const std::string utf_8_after = ascii + zhong_wen_zhong;  // UTF-8 past the first block
  const std::string gbk_after = hao + ascii + "\xD6\xD0";   // GBK past the first block
  const std::string said_replaced_2 =
      "mosuo-cli: 2 characters became \"?\" (GBK cannot hold them, or the bytes are malformed)\n";
  // what the core makes of the bytes as they are, read as GBK
  const auto as_gbk = [](const char* command, const std::string& bytes) {
    return find_panel_command(command)->run({bytes_to_text(bytes), {}, case_sense::ascii_folded});
  };
  // standard input a file, named as FILE, with 7 bytes read already by the
  // shell, or through a pipe
  enum class way { named, redirected, read_from, piped };
  struct row {
    way how;
    std::string command, input, expected, err;
  };
  const std::vector<row> rows = {
      // the UTF-8 is seen in a file: the GBK of its characters
      {way::named, "hex", utf_8_after, to_hex_dump(ascii + zhong_wen_zhong_gbk), ""},
      {way::redirected, "hex", utf_8_after, to_hex_dump(ascii + zhong_wen_zhong_gbk), ""},
      {way::read_from, "hex", utf_8_after, to_hex_dump(ascii.substr(7) + zhong_wen_zhong_gbk), ""},
      {way::named, "repeated-chars", utf_8_after, "a\xE4\xB8\xAD\xE6\x96\x87", ""},  // a中文
      // through a pipe the first 64 KiB are ASCII, so GBK: the bytes as they are
      {way::piped, "hex", utf_8_after, to_hex_dump(utf_8_after), ""},
      {way::piped, "repeated-chars", utf_8_after, as_gbk("repeated-chars", utf_8_after), ""},
      // GBK after UTF-8: a file is not UTF-8 as a whole, a pipe's first block is
      {way::named, "hex", gbk_after, to_hex_dump(gbk_after), ""},
      {way::redirected, "repeated-chars", gbk_after, as_gbk("repeated-chars", gbk_after), ""},
      {way::piped, "hex", gbk_after, to_hex_dump("\xBA\xC3" + ascii + "??"), said_replaced_2},
      {way::piped, "repeated-chars", gbk_after, hao + "a?", said_replaced_2},
  };
  for (const row& r : rows) {
    const std::string source = file("source", r.input);
    const std::string command = r.command + " -e auto";
    std::string line = cli + command + " <'" + source + "'";
    if (r.how == way::named) line = cli + command + " '" + source + "'";
    if (r.how == way::read_from)
      line =
          "{ dd bs=7 count=1 of=/dev/null 2>/dev/null; " + cli + command + "; } <'" + source + "'";
    if (r.how == way::piped) line = "cat '" + source + "' | " + cli + command;
    const outcome o = shell(line);
    EXPECT_EQ(o.status, 0) << line << ": " << o.err;
    EXPECT_TRUE(o.out == r.expected) << line;
    EXPECT_EQ(o.err, r.err) << line;
  }
}

TEST_F(MosuoCli, WithoutAnEncodingInputThatLooksConvertedIsReadAsGbkWithALine) {
  struct row {
    std::string args, input, err;
  };
  const std::string standard_input = "mosuo-cli: standard input looks like ";
  const std::vector<row> rows = {
      {"spaces", ni_hao,
       standard_input + "utf-8 but is read as GBK; --encoding utf-8 converts it\n"},
      {"repeated-chars", hao + hao,
       standard_input + "utf-8 but is read as GBK; --encoding utf-8 converts it\n"},
      {"hex",
       "\xFF\xFE"
       "a\0"s,
       standard_input + "utf-16 but is read as GBK; --encoding utf-16 converts it\n"},
      {"spaces", "\xD6\xD0 \xCE\xC4", ""},  // GBK
      {"spaces", "\xC1\xAA\xCD\xA8", ""},   // 联通 in GBK, no UTF-8
      {"spaces", "plain ASCII", ""},
  };
  for (const row& r : rows) {
    const outcome o = run(r.args, r.input);
    EXPECT_EQ(o.status, 0) << r.args;
    EXPECT_EQ(o.out, find_panel_command(r.args)->run(
                         {bytes_to_text(r.input), {}, case_sense::ascii_folded}))
        << r.args << ": the bytes as they are";
    EXPECT_EQ(o.err, r.err) << r.args;
  }
}

TEST_F(MosuoCli, AnUnknownOrMissingEncodingIsBadUse) {
  for (const auto& [args, problem] : std::vector<std::pair<std::string, std::string>>{
           {"spaces -e latin-1", "unknown encoding latin-1"},
           {"spaces --encoding", "--encoding needs an ENC"},
           {"spaces -e", "-e needs an ENC"}}) {
    const outcome o = run(args, "input");
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_NE(o.err.find(problem), std::string::npos) << args << ": " << o.err;
  }
}

// The command's bytes on the input converted to GBK, converted back to the
// input's form, and the counts the tool reports.
struct converted_run {
  std::string out;
  std::int64_t replaced_in = 0, replaced_out = 0;
};
converted_run converted_expectation(const panel_command& command, encoding read_as,
                                    const std::string& input, const std::string& content) {
  to_gbk in(read_as), content_in(read_as);
  std::string source_gbk, content_gbk;
  in.convert(input, true, source_gbk);
  content_in.convert(content, true, content_gbk);
  const text result = command.run({source_gbk, content_gbk, case_sense::ascii_folded});
  from_gbk out(in.form());
  converted_run expected;
  out.convert(result, true, expected.out);
  expected.replaced_in = in.replaced() + (command.reads_content ? content_in.replaced() : 0);
  expected.replaced_out = out.replaced();
  return expected;
}

// Every command, whole or streamed through blocks of a few bytes, so that a
// character is cut at every place, gives the bytes of the whole conversion.
TEST_F(MosuoCli, EveryCommandConvertsTheSameHoweverItsInputIsCut) {
  random_text::generator gen(43);
  // GBK text with characters of every width, and bytes that are no character
  std::string gbk;
  while (gbk.size() < 600) gbk += gen.coin() ? gen.text(6) : std::string("\xD6\xD0\xA3\xAC \r\n");
  struct input {
    encoding read_as;
    unicode_form form;
  };
  for (const input in : {input{encoding::utf_8, unicode_form::utf_8},
                         input{encoding::utf_16, unicode_form::utf_16le},
                         input{encoding::utf_16, unicode_form::utf_16be}}) {
    std::string bytes, content_bytes;
    from_gbk{in.form}.convert(gbk, true, bytes);
    from_gbk{in.form}.convert("a\xD6\xD0", true, content_bytes);
    // a character GBK cannot hold in UTF-8; in UTF-16 two units of their own
    bytes += "\xF0\x9F\x98\x80";
    content_bytes += "\xF0\x9F\x98\x80";
    const std::string source = file("source", bytes), content = file("content", content_bytes);
    const std::string name(in.read_as == encoding::utf_8 ? "utf-8" : "utf-16");
    for (const panel_command& command : panel_commands) {
      const converted_run expected =
          converted_expectation(command, in.read_as, bytes, content_bytes);
      std::vector<std::string> block_sizes = {""};
      if (command.streams) block_sizes = {"1", "2", "3", "7"};
      for (const std::string& block_size : block_sizes) {
        const std::string line =
            (block_size.empty() ? "" : "MOSUO_CLI_BLOCK_SIZE=" + block_size + " ") + cli +
            std::string(command.name) + " -e " + name + " --content '" + content + "' '" + source +
            "'";
        const outcome o = shell(line);
        EXPECT_EQ(o.status, 0) << line;
        EXPECT_TRUE(o.out == expected.out) << line;
        const std::string count =
            "mosuo-cli: " + std::to_string(expected.replaced_in) + " character";
        EXPECT_EQ(o.err.starts_with(count), expected.replaced_in > 0) << line << ": " << o.err;
        EXPECT_EQ(o.err.find("written as U+FFFD") != std::string::npos, expected.replaced_out > 0)
            << line << ": " << o.err;
      }
    }
  }
}

TEST_F(MosuoCli, ALargeUtf8InputStreamsInConstantMemory) {
  int in[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = start({"upper", "-e", "utf-8"}, in[0], out);
  ::close(in[0]);
  ::close(out);
  std::string line;
  while (line.size() < (1 << 16))
    line += "\xE4\xB8\xAD\xE6\x96\x87 text, \xEF\xBD\x81\r\n";  // 中文 ａ
  constexpr std::size_t total = std::size_t{96} << 20;
  for (std::size_t written = 0; written < total; written += line.size())
    ASSERT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ::close(in[1]);
  int raw = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(pid, &raw, 0, &usage), pid);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  // ru_maxrss in KiB: the program and its blocks, never the 96 MB that passed
  EXPECT_LT(usage.ru_maxrss, 32 << 10);
}

// --progress draws on a terminal: a line redrawn as the input arrives,
// erased at the end, the output unchanged; elsewhere it draws nothing.
TEST_F(MosuoCli, ProgressIsALineOnATerminalErasedAtTheEnd) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const std::string out = (dir_ / "stdout").string();
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {  // standard error stays the terminal
    ::dup2(input[0], 0);
    ::close(input[1]);  // the input ends once the test closes its end
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::execl(MOSUO_CLI, MOSUO_CLI, "--progress", "upper", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  // the input arrives over half a second, so that the line is drawn
  const std::string piece(256 * 1024, 'a');
  std::thread writer([&] {
    for (int k = 0; k < 20; ++k) {
      if (::write(input[1], piece.data(), piece.size()) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ::close(input[1]);
  });
  std::string drawn;
  for (char buffer[4096];;) {
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);  // EIO once the child has ended
    if (n <= 0) break;
    drawn.append(buffer, static_cast<std::size_t>(n));
  }
  writer.join();
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  ::close(terminal);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_NE(drawn.find(" MiB, "), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("/s"), std::string::npos) << drawn;
  EXPECT_TRUE(drawn.ends_with("\r\033[K")) << drawn;
  EXPECT_EQ(slurp(out), std::string(20 * piece.size(), 'A'));

  const outcome piped = run("--progress upper", "abc");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "ABC");
  EXPECT_EQ(piped.err, "");
}

// Memory refused to the command ends the tool with a line and status 1.
TEST_F(MosuoCli, RefusedMemoryEndsTheCommandWithALineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  // 64 MB of input under an address space of 150 MB, which the program
  // (40 MB) and its mapped input fit in, but not a result as long again
  const std::string input = file("large", std::string(std::size_t{64} << 20, 'a'));
  const outcome refused = shell("ulimit -v 150000; " + cli + "tab-line-breaks '" + input + "'");
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(refused.err,
            "mosuo-cli: out of memory: the system refused the memory the command needs\n");
  EXPECT_EQ(refused.out, "");
}

}  // namespace
