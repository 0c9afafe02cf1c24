// How the built program ends in a real terminal when the user does not end
// it: a stop signal from outside, a start-up failure, no terminal. Each
// time the terminal is given back (its modes as before, the shell's screen
// back), the reason is on standard error and the exit code says it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/tmux_session.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

struct StopCase {
  int signal;
  const char* where;  // the screen the signal finds
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << "signal " << c.signal << " on " << c.where;
}

class StopSignal : public RealTerminal, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopSignal, EndsThroughTheShutdownWithTheReason) {
  const StopCase c = GetParam();
  TmuxSession t(name().substr(0, name().find('/')) + std::to_string(c.signal) + c.where);
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  const std::string where = c.where;
  if (where != "about") {
    t.send("Enter");
    ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  }
  if (where == "calculator") {
    t.send_repeated("Down", kvx::unit_index("meters"));
    t.send("Enter Down Enter");
    ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
    t.send("Enter");
    ASSERT_TRUE(t.wait_for(std::string(kvx::calc_bar))) << t.screen();
    t.send("1 Enter");
    ASSERT_TRUE(t.wait_for("0.000621371192237")) << t.screen();
  }
  const pid_t pid = t.pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, c.signal), 0);
  EXPECT_TRUE(t.ended_with(std::to_string(128 + c.signal), "kalvex: terminated by signal " +
                                                               std::to_string(c.signal) + " (" +
                                                               ::strsignal(c.signal) + ")\n"));
  EXPECT_TRUE(t.shell_in_view());
  if (where == "calculator") {
    EXPECT_EQ(read_file(t.dir() / "history.sto"), "1 meters = 0.000621371192237 miles (int)");
  }
}

INSTANTIATE_TEST_SUITE_P(FromOutside, StopSignal,
                         ::testing::Values(StopCase{SIGTERM, "about"}, StopCase{SIGTERM, "menu"},
                                           StopCase{SIGHUP, "menu"}, StopCase{SIGINT, "menu"},
                                           StopCase{SIGTERM, "calculator"},
                                           StopCase{SIGQUIT, "menu"}, StopCase{SIGUSR1, "menu"},
                                           StopCase{SIGUSR2, "about"}, StopCase{SIGPIPE, "menu"},
                                           StopCase{SIGALRM, "menu"}, StopCase{SIGXCPU, "menu"},
                                           StopCase{SIGPROF, "calculator"}),
                         [](const auto& p) {
                           return std::to_string(p.param.signal) + "_" + p.param.where;
                         });

// The state letter of a process (/proc/PID/stat): 'T' while stopped.
char process_state(pid_t pid) {
  const std::string text = read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t at = text.rfind(") ");
  return at == std::string::npos || at + 2 >= text.size() ? '?' : text[at + 2];
}

bool wait_state(pid_t pid, char state) {
  for (int i = 0; i < 200; ++i) {
    if (process_state(pid) == state) {
      return true;
    }
    ::poll(nullptr, 0, 50);
  }
  return false;
}

// The pane's terminal reads lines and echoes them, as the shell has it.
bool terminal_cooked(TmuxSession& t) {
  const std::string tty = t.pane_format("#{pane_tty}");
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  termios modes{};
  const bool read = fd >= 0 && ::tcgetattr(fd, &modes) == 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return read && (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

// A stop asked from outside (SIGTSTP) gives the terminal back for as long
// as the program is stopped; continued by the shell's fg, it takes the
// terminal again and draws its whole screen, with nothing lost. (A shell
// with job control is needed: without one the stop is not carried out,
// and the program carries on.)
TEST_F(RealTerminal, AStopFromOutsideGivesTheTerminalBackUntilFg) {
  TmuxStart start;
  start.program = "bash";
  start.env += " PS1=shell-prompt:";
  start.redirect = "--norc --noprofile --noediting -i 2>&1";  // its prompt on the screen
  TmuxSession t(name(), start);
  ASSERT_TRUE(t.wait_for("shell-prompt:")) << t.screen();
  t.send("\"" + std::string(KALVEX_BINARY_DIR) + "/kalvex\" Enter");
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send("Down");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  const std::string before = t.screen();
  const std::string child = capture("pgrep -P " + std::to_string(t.pid()) + " -x kalvex");
  const pid_t pid = static_cast<pid_t>(std::atol(child.c_str()));
  ASSERT_GT(pid, 0) << "no kalvex under the shell";
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(wait_state(pid, 'T')) << "the program did not stop";
  EXPECT_TRUE(t.wait_for("Stopped")) << t.screen();
  EXPECT_EQ(t.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(t.mouse_modes(), "00");
  EXPECT_TRUE(terminal_cooked(t));
  t.send("fg Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  EXPECT_EQ(t.pane_format("#{alternate_on}"), "1");
  EXPECT_EQ(t.screen(), before);
  EXPECT_FALSE(terminal_cooked(t));
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.wait_gone(std::string(kvx::main_bar))) << t.screen();
  EXPECT_EQ(t.pane_format("#{alternate_on}"), "0");
  EXPECT_TRUE(terminal_cooked(t));
}

// A continue signal with no stop before it changes nothing: the program
// goes on, and a normal exit gives the shell its own modes back.
TEST_F(RealTerminal, AContinueWithoutAStopStillGivesTheShellItsModes) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  ASSERT_EQ(::kill(t.pid(), SIGCONT), 0);
  t.send("Down");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
  EXPECT_TRUE(t.terminal_given_back());
}

// A fault of the program (here sent from outside) gives the terminal back
// from its handler, and the process ends by the signal itself.
TEST_F(RealTerminal, AFaultSignalGivesTheTerminalBackAndEndsByTheSignal) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own handler takes SIGSEGV, and the program leaves it so.
  const std::vector<int> signals = {SIGABRT};
#else
  const std::vector<int> signals = {SIGSEGV, SIGABRT};
#endif
  for (const int sig : signals) {
    TmuxSession t(name() + std::to_string(sig));
    ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
    t.send("Enter");
    ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
    ASSERT_EQ(::kill(t.pid(), sig), 0);
    EXPECT_EQ(t.exit_code(), std::to_string(128 + sig)) << sig;
    EXPECT_TRUE(t.terminal_given_back()) << sig;
    EXPECT_TRUE(t.shell_in_view()) << sig;
  }
}

// A print server that takes the connection and never answers holds the
// program in a call no signal interrupts; a stop signal still ends it at
// once, the terminal given back.
TEST_F(RealTerminal, StopSignalWhileThePrintServerNeverAnswers) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(server, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 4), 0);
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  TmuxStart start;
  start.env += " CUPS_SERVER=127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  TmuxSession t(name(), start);
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send("F3");
  ASSERT_TRUE(t.wait_for(std::string(kvx::history_bar))) << t.screen();
  t.send("F2");
  pollfd connected{server, POLLIN, 0};  // the program's connection waits to be accepted
  ASSERT_EQ(::poll(&connected, 1, 10'000), 1) << "the program never asked the print server";
  ASSERT_EQ(::kill(t.pid(), SIGTERM), 0);
  EXPECT_TRUE(t.ended_with(
      std::to_string(128 + SIGTERM),
      "kalvex: terminated by signal 15 (" + std::string(::strsignal(SIGTERM)) + ")\n"));
  EXPECT_TRUE(t.shell_in_view());
  ::close(server);
}

// Started on a terminal too small, the program waits for it to grow: Esc
// gives up, and a stop signal ends the wait as it ends any other.
TEST_F(RealTerminal, TooSmallAtStartGivesUpOnEscOrASignal) {
  struct Case {
    const char* name;
    int signal;  // 0: the user presses Esc
    const char* code;
    const char* reason;
  };
  const Case cases[] = {
      {"esc", 0, "1", "kalvex: The terminal is smaller than 80 columns and 25 rows.\n"},
      {"term", SIGTERM, "143", "kalvex: terminated by signal 15 (Terminated)\n"},
  };
  for (const Case& c : cases) {
    TmuxStart start;
    start.cols = 60;
    start.rows = 20;
    TmuxSession t(name() + c.name, start);
    ASSERT_TRUE(t.wait_for("This one has 60 x 20.")) << t.screen();
    if (c.signal == 0) {
      t.send("Escape");
    } else {
      ASSERT_EQ(::kill(t.pid(), c.signal), 0);
    }
    EXPECT_TRUE(t.ended_with(c.code, c.reason)) << c.name;
    EXPECT_TRUE(t.shell_in_view()) << c.name;
  }
}

// Screen definitions that are refused end the program before the About
// box: the terminal comes back and the reason names the file.
TEST_F(RealTerminal, RefusedScreenDefinitionsGiveTheTerminalBackAndTheReason) {
  TmuxStart start;
  // The current directory is searched first: a broken copy there wins.
  start.before = "printf '[[form]]\\nname = 1\\n' > kvx1.toml";
  TmuxSession t(name(), start);
  EXPECT_EQ(t.exit_code(), "1");
  EXPECT_EQ(t.stderr_text().rfind("kalvex: kvx1.toml:", 0), 0u) << t.stderr_text();
  EXPECT_TRUE(t.terminal_given_back());
  EXPECT_TRUE(t.shell_in_view());
}

// A help or list file larger than any real one is refused before it is
// read, with the line where the limit is passed, as screen definitions are.
TEST_F(RealTerminal, OversizedHelpOrListFilesAreRefusedWithTheLine) {
  struct Case {
    const char* file;
    const char* line;  // 10 bytes a line: the limit falls in line 104858
  };
  for (const Case& c : {Case{"help.dat", "104858"}, Case{"clist.dat", "104858"}}) {
    TmuxStart start;
    start.before = std::string("yes 'help line' | head -c 1100000 > ") + c.file;
    TmuxSession t(name() + c.file, start);
    EXPECT_TRUE(t.ended_with("1", std::string("kalvex: ") + c.file + ":" + c.line +
                                      ": the file is larger than 1024 KiB, the most it may be\n"))
        << c.file;
    EXPECT_TRUE(t.shell_in_view());
  }
}

// Standard output not a terminal: said before the terminal is touched.
TEST_F(RealTerminal, OutputNotATerminalIsRefusedBeforeTheTerminalIsTouched) {
  TmuxStart start;
  start.redirect = "> out";
  TmuxSession t(name(), start);
  EXPECT_TRUE(t.ended_with(
      "1", "kalvex: needs a terminal: run it with standard input and output on a terminal\n"));
  EXPECT_TRUE(t.shell_in_view());
  EXPECT_EQ(read_file(t.dir() / "out"), "");
}

}  // namespace
}  // namespace kvx::test
