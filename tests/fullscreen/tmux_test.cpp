// The built program in a real terminal: tmux, 80 x 25, keys sent as a user
// types them, the screen read back with capture-pane.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/tmux_session.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

TEST_F(RealTerminal, AboutBoxThenTheMainKeyBarThenExit) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  EXPECT_NE(t.screen().find("K A L V E X"), std::string::npos);
  EXPECT_NE(t.screen().find("Press any key to continue..."), std::string::npos);
  t.send("F5");  // a function key is taken whole
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  EXPECT_EQ(t.screen().find("V e r s i o n"), std::string::npos);
  EXPECT_NE(t.screen().find("Page 1 of 6"), std::string::npos);
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
}

TEST_F(RealTerminal, ConversionFromTheMenuToItsResult) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send_repeated("Down", kvx::unit_index("meters"));
  t.send("Enter");
  t.send("Down");
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
  t.send("F2");
  ASSERT_TRUE(t.wait_for("atto    1E-18")) << t.screen();
  t.send_repeated("Down", 11);
  t.send("Enter");
  ASSERT_TRUE(t.wait_for("kilometers")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::calc_bar))) << t.screen();
  t.send("1 Enter");
  ASSERT_TRUE(t.wait_for("0.621371192237")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("C A L C U L A T O R")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar_from_chosen))) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("kilometers")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
  EXPECT_EQ(read_file(t.dir() / "history.sto"), "1 kilometers = 0.621371192237 miles (int)");
}

// The numeric keypad as tmux sends it in application mode (Enter is ESC O
// M, 1 is ESC O q): its Enter picks units and converts, its digits, point
// and minus type the number; none of them is taken for Esc.
TEST_F(RealTerminal, NumericKeypadPicksUnitsAndTypesTheNumber) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send("KPEnter");  // mps
  ASSERT_TRUE(t.wait_for("From: mps")) << t.screen();
  t.send("Down KPEnter");  // mph
  ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
  t.send("KPEnter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::calc_bar))) << t.screen();
  t.send("KP- KP1 KP. KP5 KP0");
  ASSERT_TRUE(t.wait_for("Value: -1.50 ")) << t.screen();
  t.send("KPEnter");
  ASSERT_TRUE(t.wait_for("-3.35540443808")) << t.screen();  // a negative speed
  // No part of a number, but no Esc either: arriving together, the three
  // give one tone and the last two are dropped.
  t.send("KP/ KP* KP+");
  t.send("F2");
  ASSERT_TRUE(t.wait_gone("-1.50")) << t.screen();
  EXPECT_NE(t.screen().find("C A L C U L A T O R"), std::string::npos) << t.screen();
  t.send("KP2 KP3 KP4 KP6 KP7 KP8 KP9 KPEnter");
  ASSERT_TRUE(t.wait_for("Value: 2346789 ")) << t.screen();
  ASSERT_TRUE(t.wait_for("5249617.48389")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("C A L C U L A T O R")) << t.screen();
  t.send("Escape Escape Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
}

// The write calls the program has made so far (/proc/PID/io), -1 when
// they cannot be read.
long writes_of(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long n = -1;
  while (io >> field) {
    if (field == "syscw:" && io >> n) {
      return n;
    }
  }
  return -1;
}

// Each frame reaches the terminal whole, in one write: a terminal over a
// slow line never shows half a screen.
TEST_F(RealTerminal, EveryFrameIsOneWrite) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  const pid_t pid = t.pid();
  const long before = writes_of(pid);
  if (before < 0) {
    GTEST_SKIP() << "no write count in /proc";
  }
  t.send("F4");
  ASSERT_TRUE(t.wait_for("A B B R E V I A T I O N S")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("A B B R E V I A T I O N S")) << t.screen();
  EXPECT_EQ(writes_of(pid) - before, 2);
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
}

TEST_F(RealTerminal, WithoutATerminalItSaysSoAndStops) {
  const std::string out =
      capture(std::string(KALVEX_BINARY_DIR) + "/kalvex </dev/null 2>&1; echo \"exit=$?\"");
  EXPECT_NE(out.find("needs a terminal"), std::string::npos) << out;
  EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
}

}  // namespace
}  // namespace kvx::test
