// The curses backend in a real terminal: the probe program runs in a
// detached tmux session of 80 x 25 on a server of the test's own, and the
// pane is read back with capture-pane.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

using kvx::test::have_tmux;
using kvx::test::split_rows;
using kvx::test::TmuxSession;
using kvx::test::TmuxStart;

struct Setting {
  const char* name;
  const char* lang;
  const char* term;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Setting& c, std::ostream* os) {
  *os << c.name;
}

class CursesInTmux : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override { start(80, 25); }

  void start(int cols, int rows, bool wait = true) {
    if (!have_tmux()) {
      GTEST_SKIP() << "tmux is not installed";
    }
    channel = "ready" + std::to_string(::getpid()) + GetParam().name;
    TmuxStart how;
    how.env = std::string("LANG=") + GetParam().lang + " LC_ALL= TERM=" + GetParam().term +
              " PROBE_CHANNEL=" + channel;
    how.program = KALVEX_TERMINFO_PROBE;
    how.cols = cols;
    how.rows = rows;
    session = std::make_unique<TmuxSession>(std::string("probe_") + GetParam().name, how);
    if (wait) {
      wait_ready();
    }
  }

  void resize(int cols, int rows) { session->resize(cols, rows); }

  // Bounded, so that a key the probe never sees fails the test instead of
  // hanging it.
  void wait_ready() { ASSERT_TRUE(session->wait_channel(channel)); }

  // The pane as text; read again (for a bounded time) until it holds
  // `want`, since tmux may not have read all output yet.
  std::string capture_until(const std::string& want) {
    session->wait_for(want);
    return session->screen();
  }

  std::string key_code_after(const std::string& tmux_key, int n) {
    session->send(tmux_key);
    wait_ready();
    const std::string prefix = "key " + std::to_string(n) + ": ";
    const std::string pane = capture_until(prefix);
    const std::size_t at = pane.find(prefix);
    if (at == std::string::npos) {
      return "(none)";
    }
    const std::size_t from = at + prefix.size();
    return pane.substr(from, pane.find(' ', from) - from);
  }

  std::unique_ptr<TmuxSession> session;
  std::string channel;
};

TEST_P(CursesInTmux, DrawsTheWindowAndReadsDosKeyCodes) {
  const bool utf8 = std::string(GetParam().lang) != "C";
  const std::string pane = capture_until(utf8 ? "meters\u00B2" : "meters2");
  const std::vector<std::string> rows = split_rows(pane);
  ASSERT_GE(rows.size(), 18u) << pane;
  if (utf8) {
    // Block border at rows 2..16, cols 6..73; title centred in the top.
    EXPECT_EQ(rows[2].find("\u2588\u2580\u2580"), 6u) << rows[2];
    EXPECT_NE(rows[2].find("\u2580 P R O B E \u2580"), std::string::npos) << rows[2];
    EXPECT_NE(rows[16].find("\u2588\u2584\u2584\u2584"), std::string::npos) << rows[16];
    EXPECT_NE(rows[3].find("\u2588meters\u00B2 "), std::string::npos) << rows[3];
    EXPECT_NE(
        rows[4].find("\u2554\u2550\u2557\u2551\u255A\u255D\u2591\u2592\u2593\u2588\u2584\u2580"),
        std::string::npos)
        << rows[4];
  } else {
    EXPECT_EQ(rows[2].substr(6, 4), "####") << rows[2];
    EXPECT_NE(rows[2].find("# P R O B E #"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find("#meters2 "), std::string::npos) << rows[3];
    // Lines from the terminal's own line-drawing set (shown here as the
    // letters that select them), blocks as stand-ins.
    EXPECT_NE(rows[4].find("lqkxmjaaa###"), std::string::npos) << rows[4];
    const std::string drawn = session->screen_with_attributes();
    EXPECT_NE(drawn.find("\x0elqkxmjaaa\x0f###"), std::string::npos) << drawn;
  }

  // The shadow: the dots under it keep their characters and turn blue.
  EXPECT_EQ(rows[17], std::string(80, '.'));
  const std::vector<std::string> coloured = split_rows(session->screen_with_attributes());
  ASSERT_GE(coloured.size(), 18u);
  if (std::string(GetParam().term) == "vt100") {
    // No colours: the highlight is reverse video.
    const std::size_t at = coloured[5].find("HIGHLIGHT");
    ASSERT_NE(at, std::string::npos) << coloured[5];
    const std::string before = coloured[5].substr(0, at);
    const std::string last_sgr = before.substr(before.rfind("\x1b[0"));
    EXPECT_NE(last_sgr.find("7m"), std::string::npos) << coloured[5];
  } else {
    // Eight dots as they were, then the 68 of the shadow on blue.
    EXPECT_TRUE(coloured[17].starts_with(std::string(8, '.'))) << coloured[17];
    EXPECT_NE(coloured[17].find("\x1b[44m" + std::string(68, '.')), std::string::npos)
        << coloured[17];
  }

  struct KeyCase {
    const char* tmux_key;
    const char* code;
  };
  // The last two: an Alt chord, or a sequence the terminal entry lacks
  // (Ctrl-Left under screen), is no key; the key after it reads as itself.
  const KeyCase keys[] = {
      {"F1", "0x13B"},    {"F5", "0x13F"},    {"F10", "0x144"},     {"S-F1", "0x154"},
      {"S-F6", "0x159"},  {"S-F10", "0x15D"}, {"C-F1", "0x15E"},    {"M-F1", "0x168"},
      {"Home", "0x147"},  {"End", "0x14F"},   {"PPage", "0x149"},   {"NPage", "0x151"},
      {"Up", "0x148"},    {"Down", "0x150"},  {"Left", "0x14B"},    {"Right", "0x14D"},
      {"IC", "0x152"},    {"DC", "0x153"},    {"BTab", "0x10F"},    {"Enter", "0xD"},
      {"Escape", "0x1B"}, {"BSpace", "0x8"},  {"Tab", "0x9"},       {"a", "0x61"},
      {"C-c", "0x3"},     {"M-y b", "0x62"},  {"C-Left b", "0x62"},
  };
  int n = 0;
  for (const KeyCase& k : keys) {
    EXPECT_EQ(key_code_after(k.tmux_key, n++), k.code) << k.tmux_key;
  }
  session->send("q");
}

// Too small a terminal says so and waits; enlarged, it draws the screen.
class TooSmall : public CursesInTmux {
 protected:
  void SetUp() override {}
};

TEST_P(TooSmall, SaysSoAndDrawsOnceEnlarged) {
  start(60, 20, false);
  std::string pane = capture_until("at least 80 columns and 25 rows");
  EXPECT_NE(pane.find("This one has 60 x 20."), std::string::npos) << pane;
  resize(80, 25);
  wait_ready();
  pane = capture_until("P R O B E");
  EXPECT_NE(pane.find("P R O B E"), std::string::npos) << pane;
  // Shrunk while running, and back.
  resize(70, 25);
  pane = capture_until("This one has 70 x 25.");
  EXPECT_NE(pane.find("at least 80 columns"), std::string::npos) << pane;
  resize(80, 25);
  // The redraw may still be arriving when the title shows: wait for both.
  capture_until("P R O B E");
  pane = capture_until("meters");
  EXPECT_NE(pane.find("P R O B E"), std::string::npos) << pane;
  EXPECT_EQ(key_code_after("F2", 0), "0x13C");
  session->send("q");
}

INSTANTIATE_TEST_SUITE_P(Terminal, TooSmall,
                         ::testing::Values(Setting{"small", "C.UTF-8", "xterm-256color"}),
                         [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(Terminals, CursesInTmux,
                         ::testing::Values(Setting{"xterm", "C.UTF-8", "xterm-256color"},
                                           Setting{"tmux", "C.UTF-8", "tmux-256color"},
                                           Setting{"screen", "C.UTF-8", "screen"},
                                           Setting{"ascii", "C", "xterm-256color"},
                                           Setting{"mono", "C.UTF-8", "vt100"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
