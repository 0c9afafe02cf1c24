// A program stopped by a signal while blocked in a call that no signal
// interrupts still ends at once: the last resort gives the terminal back
// (its settings, the bytes that end full-screen mode), says why and exits
// with the signal's code.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "screen/platform/stop_signals.h"

namespace {

std::string read_all(int fd) {
  std::string out;
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 200) > 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) {
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(LastResort, EndsAProgramBlockedBeyondSignals) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  int err[2];
  int ready[2];
  ASSERT_EQ(::pipe(err), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(err[1], STDERR_FILENO);
    scr::catch_stop_signals();
    scr::arm_last_resort(slave, before, "\x1b[?1049l");
    termios raw = before;
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
    // Blocks for ever: restarted after every signal, as library calls are.
    int never[2];
    if (::pipe(never) == 0) {
      char c;
      [[maybe_unused]] const ssize_t r = ::read(never[0], &c, 1);
    }
    ::_exit(0);
  }
  ::close(err[1]);
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);

  int status = 0;
  pid_t done = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < give_up) {
    ::poll(nullptr, 0, 20);
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the blocked program kept running after SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(read_all(err[0]), std::string(program_invocation_short_name) +
                                  ": terminated by signal 15 (" + ::strsignal(SIGTERM) + ")\n");
  EXPECT_NE(read_all(master).find("\x1b[?1049l"), std::string::npos);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  for (int fd : {master, slave, err[0], ready[0], ready[1]}) {
    ::close(fd);
  }
}

}  // namespace
