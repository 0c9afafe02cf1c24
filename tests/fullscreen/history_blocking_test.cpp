// Nothing the history meets freezes the built program in a real terminal:
// a named pipe under its name, a lock another process holds. The program
// goes on answering keys and stop signals, and the terminal comes back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/tmux_session.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* cannot_open = "Cannot open HISTORY.STO file.";
constexpr const char* in_use = "HISTORY.STO is in use by another KALVEX.";

// Past the About box, mps to mph, 1 converted: the result is shown.
void convert_one(TmuxSession& t) {
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(main_bar))) << t.screen();
  t.send("Enter");  // mps, the first unit
  t.send_repeated("Down", unit_index("mph") - unit_index("mps"));
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(unit_bar))) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(calc_bar))) << t.screen();
  t.send("1 Enter");
  ASSERT_TRUE(t.wait_for("2.23693629205")) << t.screen();
}

void expect_ended_by_sigterm(TmuxSession& t) {
  ASSERT_EQ(::kill(t.pid(), SIGTERM), 0);
  EXPECT_TRUE(t.ended_with("143", "kalvex: terminated by signal 15 (Terminated)\n"));
}

// Another process holds the history's lock for longer than the test runs
// (as `flock history.sto sleep 20` would).
class HeldLock : public RealTerminal {
 protected:
  void hold(const fs::path& history) {
    write_file(history, "5 m = 16.4041994751 ft");
    fd_ = ::open(history.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  void TearDown() override {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int fd_ = -1;
};

TEST_F(HeldLock, ResultStaysTheMessageComesAndEscLeavesTheForm) {
  TmuxSession t(name());
  hold(t.dir() / "history.sto");
  convert_one(t);
  t.send("Escape");  // typed while the program waits for the lock
  ASSERT_TRUE(t.wait_for(in_use)) << t.screen();
  EXPECT_NE(t.screen().find("2.23693629205"), std::string::npos) << t.screen();
  ASSERT_TRUE(t.wait_gone("C A L C U L A T O R")) << t.screen();
  ASSERT_TRUE(t.wait_for(std::string(unit_bar))) << t.screen();
  expect_ended_by_sigterm(t);
  EXPECT_EQ(read_file(t.dir() / "history.sto"), "5 m = 16.4041994751 ft");
}

TEST_F(HeldLock, SigtermWhileWaitingEndsTheProgram) {
  TmuxSession t(name());
  hold(t.dir() / "history.sto");
  convert_one(t);
  expect_ended_by_sigterm(t);
  EXPECT_EQ(read_file(t.dir() / "history.sto"), "5 m = 16.4041994751 ft");
}

// F4 in the view with a named pipe for the history: refused at once, the
// pipe left as it is.
TEST_F(RealTerminal, NamedPipeHistoryIsViewedAndErasedWithoutBlocking) {
  TmuxStart start;
  start.before = "mkfifo history.sto";
  TmuxSession t(name(), start);
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(main_bar))) << t.screen();
  t.send("F3");
  ASSERT_TRUE(t.wait_for(cannot_open)) << t.screen();
  ASSERT_TRUE(t.wait_for(std::string(history_bar))) << t.screen();
  t.send("F4");
  ASSERT_TRUE(t.wait_for("Error opening file")) << t.screen();
  ASSERT_TRUE(t.wait_for(std::string(main_bar))) << t.screen();
  EXPECT_EQ(t.screen().find("C O N V E R S I O N"), std::string::npos) << t.screen();
  EXPECT_EQ(fs::symlink_status(t.dir() / "history.sto").type(), fs::file_type::fifo);
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
}

}  // namespace
}  // namespace kvx::test
