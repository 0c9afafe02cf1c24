// A terminal that goes away while SIGHUP is ignored (nohup): the program
// sees the hang-up on its own, ends through its shutdown with the end of
// SIGHUP and says so, instead of waiting for keys that never come.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

TEST(HangUp, ATerminalGoneWithSighupIgnoredEndsTheProgram) {
  const TempDir scratch("kalvex_hangup");
  const fs::path& dir = scratch.path();
  const std::string program = std::string(KALVEX_BINARY_DIR) + "/kalvex";
  const std::string err_path = (dir / "stderr").string();
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGHUP, SIG_IGN);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(99);
    }
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(98);
  }
  // Once curses has taken the terminal over, the terminal goes.
  std::string out;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (out.find("\x1b[?1049h") == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) {
        break;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "curses never started";
  ::close(master);

  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < give_up + std::chrono::seconds(10)) {
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, 20);
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program kept running without its terminal";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
  EXPECT_EQ(read_file(dir / "stderr"), "kalvex: the terminal was hung up\n");
}

}  // namespace
}  // namespace kvx::test
