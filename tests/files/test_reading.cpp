// The one read loop: pieces gathered until a buffer is full or the input
// ends, and a read that a signal interrupts taken up again.
#include <gtest/gtest.h>
#include <pthread.h>  // pthread_kill
#include <unistd.h>   // pipe, write, close

#include <atomic>
#include <chrono>
#include <csignal>  // sigaction, SIGUSR1
#include <string>
#include <string_view>
#include <thread>
#include <utility>  // exchange

#include "files/reading.hpp"

namespace mosuo {
namespace {

using namespace std::chrono_literals;

struct pipe_ends {
  int read = -1, write = -1;
  pipe_ends() {
    int ends[2];
    if (::pipe(ends) == 0) read = ends[0], write = ends[1];
  }
  ~pipe_ends() {
    ::close(read);
    if (write >= 0) ::close(write);
  }
  void put(std::string_view bytes) const {
    ASSERT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void end() { ::close(std::exchange(write, -1)); }
};

TEST(Reading, ReadFullyGathersPiecesUntilTheBufferIsFullOrTheInputEnds) {
  struct row {
    std::size_t asked;
    std::string expected;
  };
  for (const row& r : {row{3, "abc"}, row{5, "abcde"}, row{8, "abcde"}}) {
    pipe_ends pipe;
    std::thread writer([&] {
      pipe.put("ab");
      std::this_thread::sleep_for(10ms);  // a second piece, for a second read
      pipe.put("cde");
      pipe.end();
    });
    std::string buffer(r.asked, '\0');
    const std::optional<std::size_t> got = read_fully(pipe.read, buffer);
    writer.join();
    ASSERT_TRUE(got) << r.asked;
    EXPECT_EQ(buffer.substr(0, *got), r.expected) << r.asked;
  }
}

std::atomic<int> signals_taken = 0;

// A handler set without SA_RESTART: a read it interrupts fails with EINTR.
TEST(Reading, AReadThatASignalInterruptsGoesOn) {
  struct sigaction action {
  }, before{};
  action.sa_handler = [](int) { ++signals_taken; };
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);

  pipe_ends pipe;
  const pthread_t reader = pthread_self();
  std::thread interrupter([&] {
    for (int i = 0; i < 20; ++i) {  // the reader waits in read meanwhile
      pthread_kill(reader, SIGUSR1);
      std::this_thread::sleep_for(5ms);
    }
    pipe.put("abc");
    pipe.end();
  });
  char buffer[8];
  const std::optional<std::size_t> got = read_fully(pipe.read, buffer);
  interrupter.join();
  sigaction(SIGUSR1, &before, nullptr);

  EXPECT_GT(signals_taken, 0);
  ASSERT_TRUE(got) << "errno " << errno;
  EXPECT_EQ(std::string_view(buffer, *got), "abc");
}

}  // namespace
}  // namespace mosuo
