// The mouse in a real terminal: the program asks tmux for mouse reports in
// the SGR form, reads the reports written to its pseudo-terminal as a
// terminal sends them, and switches the reports off again when it ends. A
// terminal without mouse reporting is never asked.

#include <gtest/gtest.h>

#include <string>

#include "support/key_bar_texts.h"
#include "support/tmux_session.h"

namespace kvx::test {
namespace {

// A press and release of the left button at a screen cell counted from 0,
// as SGR 1006 reports it (counted from 1).
std::string click(int row, int col) {
  const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

int label_col(std::string_view bar, std::string_view label) {
  return static_cast<int>(bar.find(label));
}

TEST_F(RealTerminal, ClicksAndTheWheelWorkAndTheReportsEndWithTheProgram) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  EXPECT_EQ(t.mouse_modes(), "11");
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send_bytes(click(3, 4) + click(3, 4));  // mph, highlighted then chosen
  ASSERT_TRUE(t.wait_for("From: mph")) << t.screen();
  t.send_bytes("\x1b[<65;40;10M");  // the wheel, down a notch
  ASSERT_TRUE(t.wait_for("Page 2 of 6")) << t.screen();
  t.send_bytes(click(24, label_col(kvx::main_bar_from_chosen, "History")));
  ASSERT_TRUE(t.wait_for(std::string(kvx::history_bar))) << t.screen();
  t.send_bytes(click(24, label_col(kvx::history_bar, "<Esc>")));
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar_from_chosen))) << t.screen();
  t.send_bytes(click(24, label_col(kvx::main_bar_from_chosen, "Clear")));  // clears FROM
  ASSERT_TRUE(t.wait_gone("From: mph")) << t.screen();
  t.send_bytes(click(24, label_col(kvx::main_bar, "Exit")));
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());  // the mouse reports end with it
}

TEST_F(RealTerminal, ATerminalWithoutMouseReportingIsNotAsked) {
  TmuxStart start;
  start.env = "LANG=C.UTF-8 TERM=vt100";
  TmuxSession t(name(), start);
  ASSERT_TRUE(t.wait_for("Press any key to continue...")) << t.screen();
  EXPECT_EQ(t.mouse_modes(), "00");
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
}

}  // namespace
}  // namespace kvx::test
