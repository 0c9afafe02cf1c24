// The screens a user meets on the way through one conversion, as they
// look and in their colours: each compared whole with the rows and the
// attributes written out here.

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/scenario.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

// 100 mph to mps, its help, and the history it leaves; marks of the
// screens on the way.
struct Walk {
  // The keys to send, with the marks taken between them. The marks mean something only for a run
  // of this very script.
  Script script;
  // Places in the script, each named after the screen that stands there before the next key goes
  // in. They have no initial value, so a mark added here must also be set in one_conversion()
  // before a test reads it.
  std::size_t about, menu, unit_bar, value_form, help, history;
};

// Builds the script by adding keys and noting a mark wherever a test wants to look. The order
// matters twice: each mark has to sit between the key that opens its screen and the key that
// leaves it, and the highlight must be back on mps once the units are chosen, because menu_window
// serves as the background of the later screens too.
Walk one_conversion() {
  Walk w;
  // A reference, so the keys go into the script that is returned. With a copy, w.script would stay
  // empty while the marks counted keys it never got.
  Script& s = w.script;
  // Taken before any key, so this is the screen the program starts with.
  w.about = s.mark();
  s.key(key::enter);
  // No unit is chosen yet: the highlight is on mps, the first item, and the rows for the unit bar
  // are still empty.
  w.menu = s.mark();
  // One step down from mps, where the highlight starts, reaches mph, which becomes the From unit.
  s.key(key::down).key(key::enter);  // mph
  // One step up returns to mps for the To unit. This leaves the highlight where it was at the menu
  // mark, so one picture of the menu fits both. Another pair of units would need the highlighted
  // cells of menu_window and of the history view changed as well.
  s.key(key::up).key(key::enter);    // mps
  // Both units are set, but the Enter that continues to the value form has not been sent, so the
  // unit bar still has the focus.
  w.unit_bar = s.mark();
  // The first Enter leaves the unit bar for the value form, the second converts the number typed:
  // 100 x 0.44704 = 44.704. This conversion also makes the one line that the history shows later.
  s.key(key::enter).text("100").key(key::enter);
  w.value_form = s.mark();
  s.key(key::f1);
  w.help = s.mark();
  // Help has to be closed first: its key bar offers only F4 and Esc, while F3 belongs to the value
  // form. The history therefore opens over the form, not over help, and both tests can build on
  // value_form_screen().
  s.key(key::esc).key(key::f3);
  w.history = s.mark();
  // Backs out through the history, the form, the units and the menu until the exit question comes,
  // which y answers. No screen is compared here, but SetUp() demands a normal end, so a change in
  // how many Esc the way out takes fails every test of this fixture.
  s.keys({key::esc, key::esc, key::esc, key::esc, key::esc, 'y'});
  return w;
}

// Runs the whole conversion anew for each test, since googletest makes a fresh fixture every time.
// A test then only picks its screen from the finished run by a mark, so the tests don't depend on
// each other or on their order.
class GoldenScreens : public ScenarioTest {
 protected:
  void SetUp() override {
    // The override hides the base class's set-up, so it must be called, and before the script is
    // run.
    ScenarioTest::SetUp();
    walk_ = one_conversion();
    run_ = run_script(walk_.script);
    // A fatal failure in SetUp() makes googletest skip the test body, so no screen is compared
    // from a run that broke off on the way.
    ASSERT_TRUE(ended_normally(run_));
  }
  // Kept beside run_ because its marks are what run_.shot() is asked with; the two must come from
  // the same script.
  Walk walk_;
  Outcome run_;
};

// The colours of the screens below.
const Legend legend{
    {'.', 0x07},  // the bare screen
    {'b', 0x17},  // the main menu's window, the unit bar, drop shadows
    {'r', 0x70},  // the highlighted item, the value form's fields
    {'F', 0x13},  // the message bar, the block borders and their titles
    {'t', 0x0C},  // the text of the About box, help and the history
    {'w', 0x1F},  // the value form
    {'y', 0x1E},  // the unit bar's fields
    {'Y', 0x30},  // the unit bar's field with the focus
    {'m', 0x0F},  // the number converted, marked
};

// The main menu's window on its first page with mps highlighted: rows 0
// to 20 of every screen after the About box, under whatever opens on it.
const Golden menu_window{
    {
        "╔═════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════╗",
        "║ Speed                     Mass                      Illuminance and luminance║",
        "║   mps                       carats                    lumens/sq meter        ║",
        "║   mph                       grams                     footcandles            ║",
        "║   knots                     grains                    footlamberts           ║",
        "║   kph                       pounds (avdp)             lamberts               ║",
        "║   feet/sec                  pounds (Troy)             phots                  ║",
        "║                             ounces                    stilbs                 ║",
        "║ Pressure                    ounces (Troy)             candles/sq meter       ║",
        "║   baryes                    slugs                     lux                    ║",
        "║   pascals                   tons (metric)                                    ║",
        "║   atmospheres               tons (short)            Force                    ║",
        "║   bars                      tons (long)               newtons                ║",
        "║   inH2O                     u                         dynes                  ║",
        "║   mH2O                      stones                    gf                     ║",
        "║   inHg                                                lbf                    ║",
        "║   mHg                                                 poundals               ║",
        "║   psi                                                                        ║",
        "║   torrs                                                                      ║",
        "║                                                                              ║",
        "╚═════════════════════════════════Page 1 of 6══════════════════════════════════╝",
    },
    {
        "b", "b", "bbbbrrrb", "b", "b", "b", "b", "b", "b", "b", "b",
        "b", "b", "b",        "b", "b", "b", "b", "b", "b", "b",
    },
};

// The unit bar from mph to mps, below the main menu's window.
const Golden unit_bar_rows{
    {
        "┌───────────────────────────────── U N I T S ──────────────────────────────────┐",
        "│  From: mph                             To: mps                               │",
        "└──────────────────────────────────────────────────────────────────────────────┘",
    },
    {
        "b",
        "bbbbbbbbbyyyyyyyyyyyyyyyyyyyyyyyybbbbbbbbbbbbyyyyyyyyyyyyyyyyyyyyyyyyb",
        "b",
    },
};

// The bottom line of the screen, laid at row 24, the last of 25. The single F colours the whole
// row, including the blank part after the text.
Golden key_bar(std::string_view text) {
  return {{text}, {"F"}};
}

// The value form with 100 mph converted, on the main menu with its unit
// bar: what help and the history open over.
Golden value_form_screen() {
  // The four rows are replaced over their full width, so they repeat what the menu shows on either
  // side of the form. The form's left border is in column 8 and cuts "torrs" to "torr". A change
  // to the menu's rows 16 to 19 has to be made here too. The typed 100 is in columns 18 to 20, the
  // three cells with m.
  const Golden value_form{
      {
          "║   mHg ╔════════════════════ C A L C U L A T O R ═════════════════════╗       ║",
          "║   psi ║  Value: 100                    Result: 44.704                ║       ║",
          "║   torr║  Type a number, then press <Enter>.                          ║       ║",
          "║       ╚══════════════════════════════════════════════════════════════╝       ║",
      },
      {
          "bbbbbbbbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwb",
          "bbbbbbbbwwwwwwwwwwmmmrrrrrrrrrrrrrrrrrwwwwwwwwwwwrrrrrrrrrrrrrrrrrrrrwwwb",
          "bbbbbbbbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwb",
          "bbbbbbbbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwb",
      },
  };
  // From top to bottom: the form takes rows 16 to 19, row 20 stays the menu's lower border, the
  // unit bar takes 21 to 23 and the key bar 24. The unit bar keeps its plain field colours, as the
  // focus is now in the form.
  return menu_window.with(16, value_form)
      .with(21, unit_bar_rows)
      .with(24, key_bar("<F1> Help   <F2> Clear Calculator   <F3> History   <F4> All Values   "
                        "<Esc> Back"));
}

// The only screen written out in full, all 25 rows, as no menu lies behind it. It is also where a
// drop shadow shows best, against the bare screen: the box starts in column 6 and row 2, its
// shadow two columns further right and one row lower, so the row under the box has b from column
// 8.
TEST_F(GoldenScreens, AboutBox) {
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.about),
      {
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
          },
          {
              ".",
              ".",
              "......FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFbb.",
              "......FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFbb.",
              "........bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
              ".",
              ".",
              ".",
              ".",
              ".",
              ".",
              "F",
          },
      },
      legend));
}

TEST_F(GoldenScreens, MainMenu) {
  // Rows 21 to 23, where the unit bar will come, must be blank and in the bare screen's colour as
  // long as no unit is chosen.
  const Golden nothing_below{{"", "", ""}, {".", ".", "."}};
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.menu),
      menu_window.with(21, nothing_below)
          .with(24, key_bar("<F1> Help  <F2> Compatible  <F3> History  <F4> Abbrev  <F5> About  "
                            "<Esc> Exit")),
      legend));
}

// The FROM field has the focus.
TEST_F(GoldenScreens, UnitBarWithBothUnits) {
  // The middle row of the unit bar with its text taken over and only the From field recoloured,
  // from y to Y. The To field keeps y.
  const Golden focus_on_from{
      {unit_bar_rows.rows[1]},
      {"bbbbbbbbbYYYYYYYYYYYYYYYYYYYYYYYYbbbbbbbbbbbbyyyyyyyyyyyyyyyyyyyyyyyyb"}};
  // The order counts: row 22 lies inside the unit bar's rows 21 to 23, so the focused row has to
  // be laid on after the bar, or the bar would cover it again.
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.unit_bar),
      menu_window.with(21, unit_bar_rows)
          .with(22, focus_on_from)
          .with(24, key_bar("<F1> Help  <F2> Prefix List  <F3> History  <Esc> Clear Units  "
                            "<Enter> Continue")),
      legend));
}

TEST_F(GoldenScreens, ValueFormWithAResult) {
  EXPECT_TRUE(screen_is(run_.shot(walk_.value_form), value_form_screen(), legend));
}

TEST_F(GoldenScreens, HelpOnTheValueField) {
  // Ten rows, laid at row 4, so they end at row 13 and leave the value form at row 16 in full
  // view. The P at the left of the fifth row is what remains of the menu's "Pressure" in row 8.
  const Golden help{
      {
          "║  █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ H E L P   S Y S T E M ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█   ║",
          "║  █ The number to convert, for example 12, -40, 2.5 or 6.02E23.           ↑   ║",
          "║  █ Press Enter to convert it. Every quantity but temperature and fuel    █   ║",
          "║  █ economy takes any number, zero and negative ones too. A temperature   ░   ║",
          "║ P█ takes any reading down to absolute zero (-273.15 degreesC, -459.67    ░   ║",
          "║  █ degreesF, 0 degreesK or degreesR); a colder one gives \" Below         ░   ║",
          "║  █ absolute zero\". A fuel economy takes positive values only. A result   ░   ║",
          "║  █ beyond 1E+307, or nearer zero than 1E-307 but not zero, and a fuel    ░   ║",
          "║  █ economy of zero or less give \" Invalid calculation\".                  ↓   ║",
          "║  █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█   ║",
      },
      {
          "bbbFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFtttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFb",
      },
  };
  // The form underneath is expected unchanged, its number still marked; only the key bar is
  // replaced by the one for help.
  EXPECT_TRUE(screen_is(
      run_.shot(walk_.help),
      value_form_screen().with(4, help).with(24, key_bar("<F4> Larger Box  <Esc> Back")), legend));
}

// Its drop shadow darkens the value form's row below it.
TEST_F(GoldenScreens, HistoryView) {
  // Sixteen rows, laid at row 2, with the box's left border in column 6. The first row keeps two
  // highlighted cells, the "mp" of mps. The box ends on row 16 and hides the form's title. Row 17
  // keeps the form's text but is b throughout: the shadow starts two columns in, at column 8, just
  // where the form begins, and reaches past its right border, so the marked number and the fields
  // lose their own colours.
  const Golden history{
      {
          "║   mp█▀▀▀▀▀▀▀▀▀▀▀▀▀▀ C O N V E R S I O N    H I S T O R Y ▀▀▀▀▀▀▀▀▀▀▀▀▀▀█     ║",
          "║   mp█100 mph = 44.704 mps                                              ↑     ║",
          "║   kn█                                                                  █     ║",
          "║   kp█                                                                  ░     ║",
          "║   fe█                                                                  ░     ║",
          "║     █                                                                  ░     ║",
          "║ Pres█                                                                  ░     ║",
          "║   ba█                                                                  ░     ║",
          "║   pa█                                                                  ░     ║",
          "║   at█                                                                  ░     ║",
          "║   ba█                                                                  ░     ║",
          "║   in█                                                                  ░     ║",
          "║   mH█                                                                  ░     ║",
          "║   in█                                                                  ↓     ║",
          "║   mH█←█░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░→█     ║",
          "║   psi ║  Value: 100                    Result: 44.704                ║       ║",
      },
      {
          "bbbbrrFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttFb",
          "bbbbbbFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFb",
          "b",
      },
  };
  // Rows 18 and 19 still come from value_form_screen(), in the form's own colours, because the
  // shadow is only one row deep.
  EXPECT_TRUE(
      screen_is(run_.shot(walk_.history),
                value_form_screen()
                    .with(2, history)
                    .with(24, key_bar("<F1> Help     <F2> Print     <F4> Erase     <Esc> Back")),
                legend));
}

}  // namespace
}  // namespace kvx::test
