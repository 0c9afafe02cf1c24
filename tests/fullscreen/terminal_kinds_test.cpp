// The whole program on terminals as people have them: one that is made too
// small and then large again, one without a UTF-8 locale, one without
// colours (or with NO_COLOR). Each stays usable: the same conversion goes
// through and lands in the history. A terminal that sends what nobody
// typed types nothing; one that cannot be drawn on is refused.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/key_bar_texts.h"
#include "support/tmux_session.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

// How capture-pane -e draws the text at `at` of a row: its escape
// sequences before it, followed from the row's start.
struct Look {
  bool reverse = false;
  std::string background;  // the SGR number, empty for the default
};

Look look_at(const std::string& row, std::size_t at) {
  Look look;
  for (std::size_t i = 0; i < at;) {
    if (row.compare(i, 2, "\x1b[") != 0) {
      ++i;
      continue;
    }
    const std::size_t end = row.find('m', i);
    if (end == std::string::npos || end > at) {
      break;
    }
    std::string params = row.substr(i + 2, end - i - 2);
    std::size_t from = 0;
    for (;;) {
      const std::size_t semi = params.find(';', from);
      const std::string p = params.substr(from, semi - from);
      if (p.empty() || p == "0") {
        look = Look{};
      } else if (p == "7") {
        look.reverse = true;
      } else if (p == "27") {
        look.reverse = false;
      } else if (p.size() == 2 && p[0] == '4') {
        look.background = p == "49" ? "" : p;
      }
      if (semi == std::string::npos) {
        break;
      }
      from = semi + 1;
    }
    i = end + 1;
  }
  return look;
}

// Past the About box, FROM meters picked on the unit menu.
void pick_units(TmuxSession& t) {
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send_repeated("Down", kvx::unit_index("meters"));
  t.send("Enter");
  ASSERT_TRUE(t.wait_for("From: meters")) << t.screen();
}

// TO the next unit (miles (int)), on to the value form.
void open_value_form(TmuxSession& t) {
  t.send("Down Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::calc_bar))) << t.screen();
}

// From the value form out of the program.
void leave_value_form(TmuxSession& t) {
  t.send("Escape Escape Escape");
  ASSERT_TRUE(t.wait_gone("From: meters")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
}

// 1 meter to miles (int), and out.
void convert_one_and_leave(TmuxSession& t) {
  open_value_form(t);
  t.send("1 Enter");
  ASSERT_TRUE(t.wait_for("0.000621371192237")) << t.screen();
  leave_value_form(t);
  EXPECT_EQ(read_file(t.dir() / "history.sto"), "1 meters = 0.000621371192237 miles (int)");
}

// Too small in the middle of a conversion: the message says what is
// needed, keys wait, and enlarged again the screen is as it was, the
// picked unit kept.
TEST_F(RealTerminal, TooSmallMidwayThenEnlargedCarriesOn) {
  TmuxSession t(name());
  pick_units(t);
  const std::string before = t.screen();
  t.resize(70, 20);
  ASSERT_TRUE(t.wait_for("This one has 70 x 20.")) << t.screen();
  EXPECT_NE(t.screen().find("KALVEX needs a terminal of at least 80 columns and 25 rows."),
            std::string::npos);
  t.resize(20, 3);
  ASSERT_TRUE(t.wait_for("This one is 20x3.")) << t.screen();
  EXPECT_EQ(split_rows(t.screen())[0], "KALVEX needs 80x25.");
  t.resize(79, 30);
  ASSERT_TRUE(t.wait_for("This one has 79 x 30.")) << t.screen();
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_for("From: meters")) << t.screen();
  EXPECT_EQ(t.screen(), before);
  convert_one_and_leave(t);
}

struct Kind {
  const char* name;
  const char* env;
  bool utf8;
  bool colours;
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

class TerminalKind : public RealTerminal, public ::testing::WithParamInterface<Kind> {};

TEST_P(TerminalKind, GivesAUsableScreen) {
  const Kind k = GetParam();
  TmuxStart start;
  start.env = k.env;
  TmuxSession t(name().substr(name().find('/') + 1), start);
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  const std::vector<std::string> about = split_rows(t.screen());
  ASSERT_GE(about.size(), 3u);
  if (k.utf8) {
    EXPECT_NE(about[2].find("\u2588\u2580\u2580"), std::string::npos) << about[2];
  } else {
    // ASCII stand-ins for the block border, and no byte beyond ASCII.
    EXPECT_NE(about[2].find("######"), std::string::npos) << about[2];
    for (const std::string& row : about) {
      for (char c : row) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << row;
      }
    }
  }
  pick_units(t);
  // The highlighted item (meters) stands out: light grey behind it, or
  // reverse video.
  bool found = false;
  for (const std::string& row : split_rows(t.screen_with_attributes())) {
    const std::size_t at = row.find("meters");
    if (at == std::string::npos || row.find("From:") != std::string::npos) {
      continue;
    }
    found = true;
    const Look look = look_at(row, at);
    if (k.colours) {
      EXPECT_EQ(look.background, "47") << row;
      EXPECT_FALSE(look.reverse) << row;
    } else {
      EXPECT_TRUE(look.reverse) << "the highlight is not in reverse video: " << row;
    }
  }
  EXPECT_TRUE(found) << t.screen_with_attributes();
  convert_one_and_leave(t);
}

INSTANTIATE_TEST_SUITE_P(
    People, TerminalKind,
    ::testing::Values(Kind{"ascii", "LANG=C LC_ALL=C TERM=xterm-256color", false, true},
                      Kind{"vt100", "LANG=C.UTF-8 TERM=vt100", true, false},
                      Kind{"mono_ascii", "LANG=C LC_ALL=C TERM=xterm-mono", false, false},
                      Kind{"no_color", "LANG=C.UTF-8 TERM=xterm-256color NO_COLOR=1", true, false}),
    [](const auto& p) { return std::string(p.param.name); });

// What a terminal sends that nobody typed: mouse reports from a terminal
// left in mouse mode, replies to queries of another program, sequences
// longer than any key. Written into the value form between typed digits,
// none of it reaches the field or the history.
TEST_F(RealTerminal, OnlyTypedDigitsReachTheValueForm) {
  TmuxSession t(name());
  pick_units(t);
  open_value_form(t);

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
  leave_value_form(t);
  EXPECT_EQ(read_file(t.dir() / "history.sto").rfind("51 meters = 0.0316899", 0), 0u)
      << read_file(t.dir() / "history.sto");
}

// A terminal that cannot place the cursor, or none named: refused with the
// reason before anything is drawn, as an unknown one is.
TEST_F(RealTerminal, TerminalsItCannotDrawOnAreRefused) {
  struct Case {
    const char* name;
    const char* env;
    const char* reason;
  };
  const Case cases[] = {
      {"dumb", "LANG=C.UTF-8 TERM=dumb",
       "kalvex: This terminal (TERM=dumb) cannot place the cursor, which KALVEX needs to draw its "
       "screen.\n"},
      {"unset", "-u TERM LANG=C.UTF-8",
       "kalvex: TERM is not set: KALVEX needs to know the terminal's type (for example "
       "TERM=xterm-256color).\n"},
      {"unknown", "LANG=C.UTF-8 TERM=no-such-terminal",
       "kalvex: This terminal (TERM=no-such-terminal) is not known to the terminal database.\n"},
  };
  for (const Case& c : cases) {
    TmuxStart start;
    start.env = c.env;
    TmuxSession t(name() + c.name, start);
    EXPECT_TRUE(t.ended_with("1", c.reason)) << c.name;
  }
}

}  // namespace
}  // namespace kvx::test
