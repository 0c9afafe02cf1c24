// The screens a user meets on the way through one conversion, as they
// look: each compared whole with the rows written out here.

#include <gtest/gtest.h>

#include "golden.h"
#include "scenario.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

// 100 mph to mps, its help, and the history it leaves; marks of the
// screens on the way.
struct Walk {
  // The keys of the whole walk, from the opening screen to the exit. The marks below are places in
  // this one script, so they are meaningful only for a run of the same script.
  Script script;
  // Each mark is taken just before the key that leaves its screen, and run_.shot() is later asked
  // for the screen at that place. They have no initial value: one_conversion() has to set all
  // five.
  std::size_t about, menu, unit_bar, value_form, help, history;
};

// Only writes the script down; nothing runs until SetUp() passes it to run_script(). The order of
// the statements is the order of the walk, so a key added or removed here changes every screen
// after it, and the last line must still lead out of the program.
Walk one_conversion() {
  Walk w;
  // A reference, not a copy: keys added through s have to end up in the script that is returned
  // with the marks.
  Script& s = w.script;
  // Marked before any key is sent, so this is the screen the program opens with.
  w.about = s.mark();
  // Any key would leave the About box. It is used up there and chooses nothing in the menu, as the
  // empty unit rows of the MainMenu screen show.
  s.key(key::enter);
  w.menu = s.mark();
  // The menu starts on its first unit, mps. One Down moves to mph and Enter takes it as the From
  // unit.
  s.key(key::down).key(key::enter);  // mph
  // The cursor has stayed on mph, so one Up is enough to get back to mps, which becomes the To
  // unit. Going down for one and up for the other makes a swap of From and To visible in the unit
  // bar.
  s.key(key::up).key(key::enter);    // mps
  // Both units are chosen but Enter has not yet been pressed to continue, so the value form is
  // still closed here.
  w.unit_bar = s.mark();
  // The first Enter leaves the unit bar for the value form, the second converts the number typed.
  // The form stays open with its result, which is what the next mark catches.
  s.key(key::enter).text("100").key(key::enter);
  w.value_form = s.mark();
  // The help depends on where F1 is pressed: from the value form it explains the value field.
  s.key(key::f1);
  w.help = s.mark();
  // Esc has to close the help first, so that F3 is pressed in the value form and the history opens
  // over the form alone.
  s.key(key::esc).key(key::f3);
  w.history = s.mark();
  // The way out, one level for each Esc: the history, the value form, the two chosen units one
  // after the other, and then the question whether to exit, which 'y' answers. With fewer keys the
  // program would still be waiting for input when the script ends, and SetUp() would fail.
  s.keys({key::esc, key::esc, key::esc, key::esc, key::esc, 'y'});
  return w;
}

// Plays the complete walk anew for each test, since the framework builds a fresh fixture every
// time. Each test then compares a single screen, so one changed screen fails under its own name
// and does not hide the others.
class GoldenScreens : public ScenarioTest {
 protected:
  // Does all the running, so the tests below only look. The framework calls just this override,
  // which is why the base class's SetUp() is called by hand, and before anything is run.
  void SetUp() override {
    ScenarioTest::SetUp();
    // Kept in the fixture because the tests need the marks belonging to the very script that is
    // run on the next line.
    walk_ = one_conversion();
    run_ = run_script(walk_.script);
    // These two are fatal on purpose: after a fatal failure in SetUp() the test body is not run,
    // so a walk that went astray is reported as such and not as a screen full of differences.
    ASSERT_FALSE(run_.script_ran_out);
    // Reached only when the final 'y' was taken as the answer to the exit question.
    ASSERT_EQ(run_.exit_code, 0);
  }
  // The script and its marks; a test picks its screen with one of them.
  Walk walk_;
  // What the run left behind: its exit code and the screens that shot() returns.
  Outcome run_;
};

// The list holds all 25 rows of the screen, from top to bottom. A blank row is written as an empty
// string and a row ends with its last visible character, so the prompt in row 25 has no blanks
// after it.
TEST_F(GoldenScreens, AboutBox) {
  EXPECT_TRUE(
      screen_is(run_.shot(walk_.about),
                {
                    "",
                    "",
                    "      █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█",
                    "      █                                                                  █",
                    "      █                           K A L V E X                            █",
                    "      █                       V e r s i o n   1.0                        █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █                                                                  █",
                    "      █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "Press any key to continue...",
                }));
}

// The menu before anything is chosen. The frame takes rows 1 to 21, rows 22 to 24 are kept empty
// for the unit bar, and row 25 is the key bar. The rows are plain text, so the position of the
// highlighted unit is not part of the comparison.
TEST_F(GoldenScreens, MainMenu) {
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.menu),
      {
          "╔═════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════╗",
          "║ Speed                     Mass                      Illuminance and luminance║",
          "║   mps                       carats                    lumens/sq meter        ║",
          "║   mph                       grams                     footcandles            ║",
          "║   knots                     grains                    footlamberts           ║",
          "║                             pounds (avdp)             lamberts               ║",
          "║ Pressure                    pounds (Troy)             phots                  ║",
          "║   baryes                    ounces                    stilbs                 ║",
          "║   pascals                   ounces (Troy)             candles/sq meter       ║",
          "║   atmospheres               slugs                     lux                    ║",
          "║   bars                      tons (metric)                                    ║",
          "║   inH2O                     tons (short)            Force                    ║",
          "║   mH2O                      tons (long)               newtons                ║",
          "║   inHg                      u                         dynes                  ║",
          "║   mHg                                                 gf                     ║",
          "║   psi                                                 lbf                    ║",
          "║   torrs                                               poundals               ║",
          "║                                                                              ║",
          "║                                                                              ║",
          "║                                                                              ║",
          "╚═════════════════════════════════Page 1 of 5══════════════════════════════════╝",
          "",
          "",
          "",
          "<F1> Help  <F2> Compatible  <F3> History  <F4> Abbrev  <F5> About  <Esc> Exit",
      }));
}

// The 21 rows of the menu must be the same as in MainMenu; the unit bar fills the three rows that
// were empty there. The key bar changes too: F2 now lists prefixes, and Esc clears units where it
// offered to exit before.
TEST_F(GoldenScreens, UnitBarWithBothUnits) {
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.unit_bar),
      {
          "╔═════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════╗",
          "║ Speed                     Mass                      Illuminance and luminance║",
          "║   mps                       carats                    lumens/sq meter        ║",
          "║   mph                       grams                     footcandles            ║",
          "║   knots                     grains                    footlamberts           ║",
          "║                             pounds (avdp)             lamberts               ║",
          "║ Pressure                    pounds (Troy)             phots                  ║",
          "║   baryes                    ounces                    stilbs                 ║",
          "║   pascals                   ounces (Troy)             candles/sq meter       ║",
          "║   atmospheres               slugs                     lux                    ║",
          "║   bars                      tons (metric)                                    ║",
          "║   inH2O                     tons (short)            Force                    ║",
          "║   mH2O                      tons (long)               newtons                ║",
          "║   inHg                      u                         dynes                  ║",
          "║   mHg                                                 gf                     ║",
          "║   psi                                                 lbf                    ║",
          "║   torrs                                               poundals               ║",
          "║                                                                              ║",
          "║                                                                              ║",
          "║                                                                              ║",
          "╚═════════════════════════════════Page 1 of 5══════════════════════════════════╝",
          "┌───────────────────────────────── U N I T S ──────────────────────────────────┐",
          "│  From: mph                             To: mps                               │",
          "└──────────────────────────────────────────────────────────────────────────────┘",
          "<F1> Help  <F2> Prefix List  <F3> History  <Esc> Clear Units  <Enter> Continue",
      }));
}

// The calculator box lies over rows 17 to 20 of the menu, which is why "torrs" loses its last
// letter and "poundals" is gone. One mph is 0.44704 mps, so 100 mph give 44.704, shown without
// trailing zeros. The unit bar stays visible below.
TEST_F(GoldenScreens, ValueFormWithAResult) {
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.value_form),
      {
          "╔═════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════╗",
          "║ Speed                     Mass                      Illuminance and luminance║",
          "║   mps                       carats                    lumens/sq meter        ║",
          "║   mph                       grams                     footcandles            ║",
          "║   knots                     grains                    footlamberts           ║",
          "║                             pounds (avdp)             lamberts               ║",
          "║ Pressure                    pounds (Troy)             phots                  ║",
          "║   baryes                    ounces                    stilbs                 ║",
          "║   pascals                   ounces (Troy)             candles/sq meter       ║",
          "║   atmospheres               slugs                     lux                    ║",
          "║   bars                      tons (metric)                                    ║",
          "║   inH2O                     tons (short)            Force                    ║",
          "║   mH2O                      tons (long)               newtons                ║",
          "║   inHg                      u                         dynes                  ║",
          "║   mHg                                                 gf                     ║",
          "║   psi                                                 lbf                    ║",
          "║   torr╔════════════════════ C A L C U L A T O R ═════════════════════╗       ║",
          "║       ║  Value: 100                    Result: 44.704                ║       ║",
          "║       ║  Type a number, then press <Enter>.                          ║       ║",
          "║       ╚══════════════════════════════════════════════════════════════╝       ║",
          "╚═════════════════════════════════Page 1 of 5══════════════════════════════════╝",
          "┌───────────────────────────────── U N I T S ──────────────────────────────────┐",
          "│  From: mph                             To: mps                               │",
          "└──────────────────────────────────────────────────────────────────────────────┘",
          "<F1> Help    <F2> Clear Calculator    <F3> History    <Esc> Back",
      }));
}

// The help box covers rows 5 to 14 and leaves the calculator beneath it untouched, with the value
// and the result still in place. In the row with the quoted message each \" is two characters in
// the source but one column on the screen, so that row only looks too long here.
TEST_F(GoldenScreens, HelpOnTheValueField) {
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.help),
      {
          "╔═════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════╗",
          "║ Speed                     Mass                      Illuminance and luminance║",
          "║   mps                       carats                    lumens/sq meter        ║",
          "║   mph                       grams                     footcandles            ║",
          "║  █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ H E L P   S Y S T E M ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█   ║",
          "║  █ The number to convert, for example 12, -40, 2.5 or 6.02E23.           ↑   ║",
          "║ P█ Press Enter to convert it. Only temperatures may be zero or           █   ║",
          "║  █ negative: any other quantity gives \" Invalid calculation\".            ░   ║",
          "║  █                                                                       ░   ║",
          "║  █                                                                       ░   ║",
          "║  █                                                                       ░   ║",
          "║  █                                                                       ░   ║",
          "║  █                                                                       ↓   ║",
          "║  █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█   ║",
          "║   mHg                                                 gf                     ║",
          "║   psi                                                 lbf                    ║",
          "║   torr╔════════════════════ C A L C U L A T O R ═════════════════════╗       ║",
          "║       ║  Value: 100                    Result: 44.704                ║       ║",
          "║       ║  Type a number, then press <Enter>.                          ║       ║",
          "║       ╚══════════════════════════════════════════════════════════════╝       ║",
          "╚═════════════════════════════════Page 1 of 5══════════════════════════════════╝",
          "┌───────────────────────────────── U N I T S ──────────────────────────────────┐",
          "│  From: mph                             To: mps                               │",
          "└──────────────────────────────────────────────────────────────────────────────┘",
          "<F4> Larger Box  <Esc> Back",
      }));
}

// The history box covers rows 3 to 17. Its bottom row, the horizontal scroll bar, hides the top
// edge of the calculator, whose other three rows still show. One conversion was made, so there is
// exactly one entry, and no trace of the help box may remain.
TEST_F(GoldenScreens, HistoryView) {
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.history),
      {
          "╔═════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════╗",
          "║ Speed                     Mass                      Illuminance and luminance║",
          "║   mp█▀▀▀▀▀▀▀▀▀▀▀▀▀▀ C O N V E R S I O N    H I S T O R Y ▀▀▀▀▀▀▀▀▀▀▀▀▀▀█     ║",
          "║   mp█100 mph = 44.704 mps                                              ↑     ║",
          "║   kn█                                                                  █     ║",
          "║     █                                                                  ░     ║",
          "║ Pres█                                                                  ░     ║",
          "║   ba█                                                                  ░     ║",
          "║   pa█                                                                  ░     ║",
          "║   at█                                                                  ░     ║",
          "║   ba█                                                                  ░     ║",
          "║   in█                                                                  ░     ║",
          "║   mH█                                                                  ░     ║",
          "║   in█                                                                  ░     ║",
          "║   mH█                                                                  ░     ║",
          "║   ps█                                                                  ↓     ║",
          "║   to█←█░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░→█     ║",
          "║       ║  Value: 100                    Result: 44.704                ║       ║",
          "║       ║  Type a number, then press <Enter>.                          ║       ║",
          "║       ╚══════════════════════════════════════════════════════════════╝       ║",
          "╚═════════════════════════════════Page 1 of 5══════════════════════════════════╝",
          "┌───────────────────────────────── U N I T S ──────────────────────────────────┐",
          "│  From: mph                             To: mps                               │",
          "└──────────────────────────────────────────────────────────────────────────────┘",
          "<F1> Help     <F2> Print     <F4> Erase     <Esc> Back",
      }));
}

}  // namespace
}  // namespace kvx::test
