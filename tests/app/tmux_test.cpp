// The built program in a real terminal: tmux, 80 x 25, keys sent as a user
// types them, the screen read back with capture-pane.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "units/catalogue.h"
#include "units/key_bars.h"

namespace {

namespace fs = std::filesystem;

// Wraps the text in single quotes, inside which the shell takes everything literally. A single
// quote cannot be escaped there, so each one closes the quotes, adds an escaped quote and opens
// them again: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// The exit status is dropped, so callers that need it let the shell echo it into the output.
std::string capture(const std::string& cmd) {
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

// One tmux server of its own per test, started in a fresh directory.
class TmuxSession {
 public:
  // The process id and the test's name keep directories and sockets of parallel runs apart. The
  // member order matters: socket_ is built from dir_.
  explicit TmuxSession(const std::string& name)
      : dir_(fs::temp_directory_path() / ("kalvex_test_" + std::to_string(getpid()) + "_" + name)),
        socket_((dir_ / "tmux.sock").string()) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string program = std::string(KALVEX_BINARY_DIR) + "/kalvex";
    // The shell writes the exit code to a file once the program ends; the sleep keeps the session
    // alive for a while after that.
    const std::string inner = "env LANG=C.UTF-8 TERM=tmux-256color " + shell_quote(program) +
                              "; echo $? > exit_code; sleep 30";
    tmux("new-session -d -x 80 -y 25 -c " + shell_quote(dir_.string()) + " " + shell_quote(inner));
  }
  // The server is stopped before its directory, which holds the socket, is removed.
  ~TmuxSession() {
    const std::string kill = "tmux -S " + shell_quote(socket_) + " kill-server >/dev/null 2>&1";
    (void)std::system(kill.c_str());
    fs::remove_all(dir_);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void send(const std::string& keys) { tmux("send-keys -t 0 " + keys); }
  void send_repeated(const std::string& key, int n) {
    tmux("send-keys -t 0 -N " + std::to_string(n) + " " + key);
  }
  std::string screen() {
    return capture("tmux -S " + shell_quote(socket_) + " capture-pane -p -t 0");
  }

  // A real terminal answers in its own time: poll until the text shows (or
  // is gone).
  bool wait_for(const std::string& text, bool shown = true) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      // One comparison serves both directions: found and wanted, or not found and not wanted.
      if ((screen().find(text) != std::string::npos) == shown) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool wait_gone(const std::string& text) { return wait_for(text, false); }
  std::string exit_code() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      std::ifstream f(dir_ / "exit_code");
      std::string code;
      // Fails for a file that is missing or still empty, so the loop goes on until the code has
      // really been written.
      if (f >> code) {
        return code;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "none";
  }
  const fs::path& dir() const { return dir_; }

 private:
  void tmux(const std::string& args) {
    const std::string cmd = "tmux -S " + shell_quote(socket_) + " " + args + " >/dev/null 2>&1";
    // ASSERT returns only from this helper, which therefore has to be void; the calling test is
    // marked as failed but continues.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  fs::path dir_;
  std::string socket_;  // inside dir_, so nothing is left behind
};

class RealTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }
  std::string name() const {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
};

TEST_F(RealTerminal, AboutBoxThenTheMainKeyBarThenExit) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  EXPECT_NE(t.screen().find("K A L V E X"), std::string::npos);
  EXPECT_NE(t.screen().find("Press any key to continue..."), std::string::npos);
  t.send("F5");  // a function key is taken whole
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  // F5 opens the About box from the menu, so part of the key left over could bring it back.
  EXPECT_EQ(t.screen().find("V e r s i o n"), std::string::npos);
  EXPECT_NE(t.screen().find("Page 1 of 5"), std::string::npos);
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_EQ(t.exit_code(), "0");
}

TEST_F(RealTerminal, ConversionFromTheMenuToItsResult) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  // The menu starts at index 0, so a unit's index is the number of Down presses that reach it.
  t.send_repeated("Down", kvx::unit_index("meters"));
  t.send("Enter");
  t.send("Down");
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
  t.send("F2");
  ASSERT_TRUE(t.wait_for("atto    1E-18")) << t.screen();
  // Ten steps from atto lead to kilo. The prefix goes to the From unit, turning meters into
  // kilometers.
  t.send_repeated("Down", 10);
  t.send("Enter");
  ASSERT_TRUE(t.wait_for("kilometers")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::calc_bar))) << t.screen();
  t.send("1 Enter");
  ASSERT_TRUE(t.wait_for("0.621371192237")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("C A L C U L A T O R")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("kilometers")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_EQ(t.exit_code(), "0");
  std::ifstream history(t.dir() / "history.sto", std::ios::binary);
  std::stringstream line;
  line << history.rdbuf();
  // The whole file is compared, so this also holds that no line end follows the last entry.
  EXPECT_EQ(line.str(), "1 kilometers = 0.621371192237 miles (int)");
}

TEST_F(RealTerminal, AnArgumentGivesTheUsageLine) {
  // The shell appends the exit status because capture() returns only text.
  const std::string out =
      capture(std::string(KALVEX_BINARY_DIR) + "/kalvex --help 2>&1; echo \"exit=$?\"");
  EXPECT_NE(out.find("usage: kalvex"), std::string::npos) << out;
  EXPECT_NE(out.find("exit=2"), std::string::npos) << out;
}

TEST_F(RealTerminal, WithoutATerminalItSaysSoAndStops) {
  const std::string out =
      capture(std::string(KALVEX_BINARY_DIR) + "/kalvex </dev/null 2>&1; echo \"exit=$?\"");
  EXPECT_NE(out.find("needs a terminal"), std::string::npos) << out;
  EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
}

}  // namespace
