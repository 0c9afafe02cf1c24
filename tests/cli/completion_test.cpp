// The bash completion script in an interactive bash in a real terminal:
// Tab completes options and unit names, with the blanks and parentheses of
// a name quoted as the shell needs them; the names come from the built
// program's unit list.

#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace kvx::test {
namespace {

class Completion : public RealTerminal {};

TEST_F(Completion, TabCompletesOptionsAndQuotedUnitNames) {
  TmuxStart start;
  start.env = "LANG=C.UTF-8 TERM=tmux-256color INPUTRC=/dev/null PS1='$ ' PATH=" +
              std::string(KALVEX_BINARY_DIR) + ":/usr/bin:/bin";
  start.program = "/bin/bash";
  start.redirect = "--norc --noprofile 2>&1";  // bash edits its line on standard error
  TmuxSession t(name(), start);
  ASSERT_TRUE(t.wait_for("$")) << t.screen();
  t.send(shell_quote("source " + std::string(KALVEX_SOURCE_DIR) + "/completion/kalvex.bash") +
         " Enter");

  struct Case {
    std::string typed;
    std::string completed;
  };
  const Case cases[] = {
      {"kalvex --reco", "$ kalvex --record"},
      {"kalvex --list Electric\\ cu", "$ kalvex --list Electric\\ current"},
      {"kalvex 1 feet\\ ", "$ kalvex 1 feet\\ \\("},
      {"kalvex 1 liters/", "$ kalvex 1 liters/100\\ km"},
      {"kalvex 1 kibiby", "$ kalvex 1 kibibytes"},
      {"kalvex 1 \"miles (US, n", "$ kalvex 1 \"miles (US, naut)\""},
      {"kalvex --line 1 kilomet", "$ kalvex --line 1 kilometers"},
      {"kalvex --dig", "$ kalvex --digits"},
      // The count is no operand: the units still follow it.
      {"kalvex --digits 3 1 kilomet", "$ kalvex --digits 3 1 kilometers"},
      {"kalvex -40 degreesC degreesR mps; kalvex 1 mps kno", "mps; kalvex 1 mps knots"},
      {"kalvex 1 L/1", "$ kalvex 1 L/100km"},
  };
  for (const Case& c : cases) {
    t.send("-l " + shell_quote(c.typed));
    t.send("Tab");
    EXPECT_TRUE(t.wait_for(c.completed)) << c.typed << "\n" << t.screen();
    // Readline's own line discard: a Ctrl-C's signal could land after the
    // next case's first keys and throw them away.
    t.send("C-u");
    EXPECT_TRUE(t.wait_gone(c.completed)) << t.screen();
  }
  // Further into the same name.
  t.send("-l " + shell_quote("kalvex 1 feet\\ \\(i"));
  t.send("Tab");
  EXPECT_TRUE(t.wait_for("$ kalvex 1 feet\\ \\(int\\)")) << t.screen();
}

}  // namespace
}  // namespace kvx::test
