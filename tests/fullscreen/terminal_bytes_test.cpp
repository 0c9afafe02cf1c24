// The bytes the program sends each kind of terminal, from the start of
// full-screen mode through the screens of a conversion, fed to a terminal
// emulator (libvterm) set up as that terminal is: each must show the
// golden screens' characters, as the terminal can draw them, in their
// colours, up to the bottom-right cell.

#include <gtest/gtest.h>
#include <vterm.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "screen/platform/colours.h"
#include "screen/platform/cp437.h"
#include "screen/platform/terminfo_terminal.h"
#include "support/scenario.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

struct Kind {
  const char* term;
  scr::ColourMode colours;  // as the entry has them
  // A PC console: bytes beyond ASCII are code page 437 characters.
  bool pc_charset = false;
};

const Kind kinds[] = {
    {"xterm-256color", scr::ColourMode::sixteen},
    {"tmux-256color", scr::ColourMode::sixteen},
    {"screen", scr::ColourMode::eight},
    {"vt100", scr::ColourMode::none},
    {"linux", scr::ColourMode::eight},
    {"ansi", scr::ColourMode::eight, true},
};

// A terminal of the kind, 25 x 80, as it is when a program starts on it.
class Emulator {
 public:
  Emulator(bool utf8, bool pc_charset, int rows = 25, int cols = 80)
      : vt_(vterm_new(rows, cols), &vterm_free), utf8_(utf8), pc_charset_(pc_charset) {
    vterm_set_utf8(vt_.get(), utf8 || pc_charset ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }

  void feed(const std::string& bytes) {
    const std::string in = pc_charset_ && !utf8_ ? pc_characters(bytes) : bytes;
    vterm_input_write(vt_.get(), in.data(), in.size());
    vterm_screen_flush_damage(screen_);
  }

  // The window changed size, as the terminal's user made it.
  void resize(int rows, int cols) { vterm_set_size(vt_.get(), rows, cols); }

  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
  }

 private:
  // What a PC console draws for the bytes beyond ASCII, as libvterm takes
  // characters (UTF-8).
  static std::string pc_characters(const std::string& bytes) {
    std::string out;
    for (const char b : bytes) {
      out += static_cast<unsigned char>(b) < 0x80 ? std::string(1, b)
                                                  : scr::cp437_to_utf8(std::string(1, b));
    }
    return out;
  }

  std::unique_ptr<VTerm, decltype(&vterm_free)> vt_;
  VTermScreen* screen_ = nullptr;
  bool utf8_;
  bool pc_charset_;
};

// A terminal colour number of the cell (-1 for the terminal's own).
int colour_of(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

// What the cell should show for a code page 437 character: the character
// itself where the locale has it or the terminal draws it with its line
// set, else the stand-in sent for it.
char32_t expected_char(unsigned char ch, bool utf8, const scr::GlyphCode& sent) {
  const char32_t u = scr::cp437_to_unicode(ch);
  if (utf8 || sent.line_drawing || u < 0x80) {
    return u < 0x20 ? U' ' : u;
  }
  return static_cast<unsigned char>(sent.bytes().at(0));
}

// The line drawing a non-UTF-8 terminal has: its box lines are single.
char32_t as_line_drawn(char32_t u) {
  switch (u) {
    case U'═':
      return U'─';
    case U'║':
      return U'│';
    case U'╔':
    case U'╒':
    case U'╓':
      return U'┌';
    case U'╗':
    case U'╕':
    case U'╖':
      return U'┐';
    case U'╚':
    case U'╘':
    case U'╙':
      return U'└';
    case U'╝':
    case U'╛':
    case U'╜':
      return U'┘';
    default:
      return u;
  }
}

std::string hex(unsigned attr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", attr);
  return buf;
}

// Differences between the shot and what the emulator shows, cell by cell
// (the first few).
std::string differences(const Shot& shot, const Emulator& e, const scr::TerminalSetup& setup,
                        const Kind& kind, bool utf8) {
  std::string out;
  int found = 0;
  for (int r = 0; r < 25 && found < 6; ++r) {
    for (int c = 0; c < 80 && found < 6; ++c) {
      const unsigned char ch = shot.ch(r, c);
      const scr::GlyphCode& sent = setup.codes.glyph[ch];
      const char32_t want = expected_char(ch, utf8, sent);
      const VTermScreenCell cell = e.cell(r, c);
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      const bool char_ok = shown == want || (sent.line_drawing && shown == as_line_drawn(want));
      const scr::CellLook look =
          scr::cell_look(static_cast<std::uint8_t>(shot.attr(r, c)), kind.colours);
      const int fg = look.own_colours || kind.colours == scr::ColourMode::none ? -1 : look.fg;
      const int bg = look.own_colours || kind.colours == scr::ColourMode::none ? -1 : look.bg;
      const bool look_ok = colour_of(cell.fg, true) == fg && colour_of(cell.bg, false) == bg &&
                           static_cast<bool>(cell.attrs.bold) == look.bold &&
                           static_cast<bool>(cell.attrs.reverse) == look.reverse &&
                           (cell.attrs.underline != 0) == look.underline;
      if (!char_ok || !look_ok) {
        ++found;
        out += "at " + std::to_string(r) + "," + std::to_string(c) + ": U+" +
               std::to_string(static_cast<unsigned>(shown)) + " shown for U+" +
               std::to_string(static_cast<unsigned>(want)) +
               (look_ok ? "" : ", not in the colours of " + hex(shot.attr(r, c))) + "\n";
      }
    }
  }
  return out;
}

class TerminalBytes : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    Script s;
    about_ = s.mark();
    s.key(key::enter);
    menu_ = s.mark();
    s.key(key::down).key(key::enter).key(key::up).key(key::enter);  // mph to mps
    unit_bar_ = s.mark();
    s.keys({key::esc, key::esc, key::esc, 'y'});
    run_ = run_script(s);
    ASSERT_TRUE(ended_normally(run_));
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }

  std::size_t about_ = 0, menu_ = 0, unit_bar_ = 0;
  Outcome run_;
};

scr::CellGrid grid_of(const Shot& shot) {
  const int rows = static_cast<int>(shot.rows.size());
  const int cols = static_cast<int>(shot.row(0).size());
  scr::CellGrid g(rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      g.at(r, c) = scr::Cell{shot.ch(r, c), static_cast<std::uint8_t>(shot.attr(r, c))};
    }
  }
  return g;
}

TEST_F(TerminalBytes, EveryKindShowsTheGoldenScreensInBothLocales) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    const bool utf8 = std::string(locale) == "C.UTF-8";
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.term) + " in " + locale);
      const std::optional<scr::TerminalSetup> setup = scr::terminal_setup(kind.term, false);
      ASSERT_TRUE(setup.has_value());
      scr::FrameWriter writer(setup->codes);
      Emulator e(utf8, kind.pc_charset);
      std::string bytes = setup->enter;
      for (const std::size_t mark : {about_, menu_, unit_bar_}) {
        const Shot& shot = run_.shot(mark);
        writer.frame(grid_of(shot), shot.cursor, bytes);
        e.feed(bytes);
        bytes.clear();
        EXPECT_EQ(differences(shot, e, *setup, kind, utf8), "") << shot.text();
      }
    }
  }
}

// Without colours the unit bar's field with the focus looks unlike the
// other one.
TEST_F(TerminalBytes, FocusShowsWithoutColours) {
  const Shot& shot = run_.shot(unit_bar_);
  const scr::CellLook focus =
      scr::cell_look(static_cast<std::uint8_t>(shot.attr(22, 12)), scr::ColourMode::none);
  const scr::CellLook other =
      scr::cell_look(static_cast<std::uint8_t>(shot.attr(22, 50)), scr::ColourMode::none);
  EXPECT_NE(focus, other);
}

// On a terminal without a screen of its own for the program the shell goes
// on at the bottom line; with one, where it was.
TEST_F(TerminalBytes, LeavingPutsTheCursorOnTheBottomLine) {
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.term);
    const std::optional<scr::TerminalSetup> setup = scr::terminal_setup(kind.term, false);
    ASSERT_TRUE(setup.has_value());
    Emulator e(true, false);
    scr::FrameWriter writer(setup->codes);
    std::string bytes = setup->enter;
    const Shot& shot = run_.shot(menu_);
    writer.frame(grid_of(shot), scr::CursorState{3, 4, scr::CursorShape::normal}, bytes);
    bytes += setup->leaving(25);
    e.feed(bytes);
    // The screen of its own given back shows the shell's, the cursor where
    // the shell left it (the top left here).
    EXPECT_EQ(e.cursor().row, setup->own_screen ? 0 : 24);
    EXPECT_EQ(e.cursor().col, 0);
  }
}

// Where a field's entry ends on the screen: the cursor's place in it.
VTermPos after_text(const Shot& shot, std::string_view before, std::string_view text) {
  for (int r = 0; r < static_cast<int>(shot.rows.size()); ++r) {
    const std::size_t at = shot.row(r).find(std::string(before) + std::string(text));
    if (at != std::string::npos) {
      return {r, static_cast<int>(at + before.size() + text.size())};
    }
  }
  ADD_FAILURE() << "no " << before << text << " on\n" << shot.text();
  return {};
}

// A terminal whose cursor cannot be hidden (vt100) shows it where typing
// goes, in the unit bar's field with the focus, after a resize too: the
// frames, resized as the terminal is, leave it there.
TEST_F(TerminalBytes, AfterAResizeTheCursorIsInTheFocusedField) {
  Script s;
  s.key(key::enter).key(key::enter).key(key::down).key(key::enter);  // mps to mph
  const auto from = s.mark();
  s.resize(30, 100);
  const auto grown = s.mark();
  s.key(key::tab);
  const auto to = s.mark();
  s.resize(25, 80);
  const auto back = s.mark();
  s.keys({key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const struct {
    std::size_t mark;
    std::string_view before, text;
  } steps[] = {{from, "From: ", "mps"},
               {grown, "From: ", "mps"},
               {to, "To: ", "mph"},
               {back, "To: ", "mph"}};

  const std::optional<scr::TerminalSetup> setup = scr::terminal_setup("vt100", false);
  ASSERT_TRUE(setup.has_value());
  ASSERT_TRUE(setup->codes.cursor_hidden.empty());
  scr::FrameWriter writer(setup->codes);
  Emulator e(true, false);
  std::string bytes = setup->enter;
  for (const auto& step : steps) {
    const Shot& shot = run.shot(step.mark);
    const int rows = static_cast<int>(shot.rows.size());
    const int cols = static_cast<int>(shot.row(0).size());
    SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows) + ", " +
                 std::string(step.text));
    e.resize(rows, cols);
    writer.frame(grid_of(shot), shot.cursor, bytes);
    e.feed(bytes);
    bytes.clear();
    const VTermPos want = after_text(shot, step.before, step.text);
    EXPECT_EQ(shot.cursor.shape, scr::CursorShape::normal);
    EXPECT_EQ(e.cursor().row, want.row);
    EXPECT_EQ(e.cursor().col, want.col);
  }
}

}  // namespace
}  // namespace kvx::test
