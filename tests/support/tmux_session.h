#pragma once
// The one tmux driver of the tests: a program in a real terminal, a tmux
// server of the test's own (its socket in the test's scratch directory),
// one pane running the program (KALVEX unless told otherwise) in that
// directory, keys sent as a user types them, the screen read back with
// capture-pane.
//
// The pane's shell records the terminal's modes before and after the run
// (stty -a), the program's pid, its standard error and its exit code, so
// that a test can check how it ended and what it left behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace kvx::test {

inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

// The command's standard output (empty when it cannot be started).
inline std::string capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
      out.append(buf.data(), n);
    }
    pclose(p);
  }
  return out;
}

inline bool have_tmux() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

inline std::vector<std::string> split_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// How the pane starts the program.
struct TmuxStart {
  std::string env = "LANG=C.UTF-8 TERM=tmux-256color";
  std::string program = std::string(KALVEX_BINARY_DIR) + "/kalvex";
  std::string redirect;  // appended to the program's command line, e.g. "> out"
  std::string before;    // shell commands run first, in the test's directory
  int cols = 80;
  int rows = 25;
};

// Printed by the pane's shell before the program starts: once the program
// has given the terminal back, the shell's screen shows it again.
inline constexpr const char* shell_marker = "KALVEX-TEST-SHELL";

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& name, const TmuxStart& start = TmuxStart{})
      : scratch_("kalvex_test_" + name),
        dir_(scratch_.path()),
        socket_((dir_ / "tmux.sock").string()) {
    // exec keeps the pid the shell wrote: it is the program's.
    const std::string run = "echo $$ > kalvex.pid; exec env " + start.env + " " +
                            shell_quote(start.program) + " " + start.redirect;
    const std::string inner = (start.before.empty() ? "" : start.before + "; ") +
                              "stty -a > stty_before; echo " + std::string(shell_marker) +
                              "; sh -c " + shell_quote(run) +
                              " 2> stderr; code=$?; stty -a > stty_after; "
                              "echo $code > exit_code; sleep 60";
    tmux("new-session -d -x " + std::to_string(start.cols) + " -y " + std::to_string(start.rows) +
         " -c " + shell_quote(dir_.string()) + " " + shell_quote(inner));
  }
  // The server goes before its directory (scratch_ is removed after this).
  ~TmuxSession() {
    const std::string kill = "tmux -S " + shell_quote(socket_) + " kill-server >/dev/null 2>&1";
    (void)std::system(kill.c_str());
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void send(const std::string& keys) { tmux("send-keys -t 0 " + keys); }
  // Bytes as the terminal would send them, whatever they are.
  void send_bytes(const std::string& bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string args;
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      args += ' ';
      args += hex[b >> 4];
      args += hex[b & 0xF];
    }
    tmux("send-keys -t 0 -H" + args);
  }
  void send_repeated(const std::string& key, int n) {
    tmux("send-keys -t 0 -N " + std::to_string(n) + " " + key);
  }
  // Waits (bounded) until a program in the pane signals `channel` with
  // `tmux wait-for -S`.
  bool wait_channel(const std::string& channel) {
    const std::string cmd = "timeout 10 " + tmux_cmd() + " wait-for " + channel;
    return std::system(cmd.c_str()) == 0;
  }
  void resize(int cols, int rows) {
    tmux("resize-window -t 0 -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  std::string screen() { return capture(tmux_cmd() + " capture-pane -p -t 0"); }
  // With the attributes as escape sequences.
  std::string screen_with_attributes() { return capture(tmux_cmd() + " capture-pane -e -p -t 0"); }
  // A tmux format of the pane, e.g. "#{alternate_on}".
  std::string pane_format(const std::string& format) {
    std::string out = capture(tmux_cmd() + " display-message -p -t 0 " + shell_quote(format));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
      out.pop_back();
    }
    return out;
  }

  // A real terminal answers in its own time: poll until the text shows (or
  // is gone).
  bool wait_for(const std::string& text, bool shown = true) {
    return poll([&] { return (screen().find(text) != std::string::npos) == shown; });
  }
  bool wait_gone(const std::string& text) { return wait_for(text, false); }

  // The exit code once the program has ended, "none" if it does not.
  std::string exit_code() {
    std::string code;
    poll([&] {
      std::ifstream f(dir_ / "exit_code");
      return static_cast<bool>(f >> code);
    });
    return code.empty() ? "none" : code;
  }
  // The program's pid, 0 if it never wrote it.
  pid_t pid() {
    long pid = 0;
    poll([&] {
      std::ifstream f(dir_ / "kalvex.pid");
      return static_cast<bool>(f >> pid);
    });
    return static_cast<pid_t>(pid);
  }
  // After the end: what the program wrote to standard error, and whether
  // the terminal's modes are those it was started with.
  std::string stderr_text() const { return read_file(dir_ / "stderr"); }
  bool modes_restored() const {
    const std::string before = read_file(dir_ / "stty_before");
    return !before.empty() && before == read_file(dir_ / "stty_after");
  }
  // The pane's mouse reports as "<presses and releases><SGR form>", "00"
  // when none are asked for.
  std::string mouse_modes() { return pane_format("#{mouse_standard_flag}#{mouse_sgr_flag}"); }
  // After the end, the terminal as the shell left it: the same modes, the
  // main screen, no mouse reports.
  ::testing::AssertionResult terminal_given_back() {
    if (!modes_restored()) {
      return ::testing::AssertionFailure() << "stty -a differs after the run";
    }
    if (pane_format("#{alternate_on}") != "0") {
      return ::testing::AssertionFailure() << "still on the alternate screen";
    }
    if (mouse_modes() != "00") {
      return ::testing::AssertionFailure() << "mouse reports still on";
    }
    return ::testing::AssertionSuccess();
  }
  // The shell's own output in view again, as a terminal with an alternate
  // screen shows it once the program has left that screen.
  ::testing::AssertionResult shell_in_view() {
    if (!wait_for(shell_marker)) {
      return ::testing::AssertionFailure() << "the shell's screen is not back:\n" << screen();
    }
    return ::testing::AssertionSuccess();
  }
  // The program has ended with this exit code and standard error, and has
  // given the terminal back.
  ::testing::AssertionResult ended_with(const std::string& code, const std::string& err) {
    const std::string shown_code = exit_code();
    const std::string shown_err = stderr_text();
    if (shown_code != code || shown_err != err) {
      return ::testing::AssertionFailure()
             << "exit code " << shown_code << " (" << code << " expected), standard error \""
             << shown_err << "\" (\"" << err << "\" expected)";
    }
    return terminal_given_back();
  }
  // Left as a user leaves it: exit code 0, nothing on standard error.
  ::testing::AssertionResult ended_normally() { return ended_with("0", ""); }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  template <typename Done>
  static bool poll(Done done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string tmux_cmd() const { return "tmux -S " + shell_quote(socket_); }
  void tmux(const std::string& args) {
    const std::string cmd = tmux_cmd() + " " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  TempDir scratch_;
  std::filesystem::path dir_;
  std::string socket_;  // inside dir_, so nothing is left behind
};

class RealTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }
  std::string name() const {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
};

}  // namespace kvx::test
