// What a terminal sends that nobody typed: mouse reports from a terminal
// left in mouse mode, replies to queries of another program, sequences
// longer than any key. Written into the value form between typed digits,
// none of it reaches the field or the history.

#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"
#include "units/catalogue.h"
#include "units/key_bars.h"

namespace kvx::test {
namespace {

TEST_F(RealTerminal, OnlyTypedDigitsReachTheValueForm) {
  TmuxSession t(name());
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send_repeated("Down", kvx::unit_index("meters"));
  t.send("Enter Down Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::calc_bar))) << t.screen();

  const std::string not_typed[] = {
      "\x1b[<65;12;18M",                       // SGR wheel down
      "\x1b[<0;40;17M\x1b[<0;40;17m",          // SGR click
      "\x1b[M`5(",                             // X10 wheel up
      "\x1b[" + std::string(60, '1') + ";2~",  // a sequence longer than any key
      "\x1b]11;rgb:1c1c/1c1c/1c1c\x1b\\",      // a colour reply
      "\x1bP1$r0;38;5;12m\x1b\\",              // a status reply
      "\x1b_Gi=7;OK\x1b\\",                    // an APC reply
      "\x1b]52;c;" + std::string(5000, 'Q') + "\a",
      "\x1b[?64;1;2;4c",  // device attributes
  };
  t.send("5");
  for (const std::string& bytes : not_typed) {
    t.send_bytes(bytes);
  }
  t.send("1");
  ASSERT_TRUE(t.wait_for("Value: 51 ")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for("0.0316899")) << t.screen();
  t.send("Escape Escape Escape");
  ASSERT_TRUE(t.wait_gone("From: meters")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_EQ(t.exit_code(), "0");
  EXPECT_EQ(file_text(t.dir() / "history.sto").rfind("51 meters = 0.0316899", 0), 0u)
      << file_text(t.dir() / "history.sto");
}

}  // namespace
}  // namespace kvx::test
