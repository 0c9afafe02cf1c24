// What a user does, from the About box to a converted number, on the
// in-memory terminal with the real data files.

#include "support/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/files.h"
#include "support/key_bar_texts.h"
#include "units/base/catalogue.h"
#include "valueform/unit_bar_state.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

// Where the data files put things on a 25 x 80 screen.
constexpr int msgbar_row = 24;
constexpr int unit_bar_row = 22;  // the unit bar's fields
constexpr int from_col = 9;
constexpr int to_col = 45;
constexpr int field_width = 24;
constexpr int calc_row = 17;  // the value form's fields
constexpr int value_col = 18;
constexpr int result_col = 49;
constexpr int main_win_top = 2;  // its border row; text from row 3, column 7

std::string cut(const Shot& s, int row, int col, int width) {
  return rtrim(s.row(row).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width)));
}
std::string from_field(const Shot& s) {
  return cut(s, unit_bar_row, from_col, field_width);
}
std::string to_field(const Shot& s) {
  return cut(s, unit_bar_row, to_col, field_width);
}
std::string value_field(const Shot& s) {
  return cut(s, calc_row, value_col, 20);
}
std::string result_field(const Shot& s) {
  return cut(s, calc_row, result_col, 20);
}

// Down from the first item to the unit's item.
int item_of(std::string_view unit) {
  const int i = unit_index(unit);
  EXPECT_GE(i, 0) << unit;
  return i;
}

// Past the About box, then FROM and TO picked from the first item each.
std::vector<scr::KeyCode> to_units(std::string_view from, std::string_view to) {
  std::vector<scr::KeyCode> keys{key::enter};
  keys.insert(keys.end(), static_cast<std::size_t>(item_of(from)), key::down);
  keys.push_back(key::enter);
  keys.push_back(key::home);
  keys.insert(keys.end(), static_cast<std::size_t>(item_of(to)), key::down);
  keys.push_back(key::enter);
  return keys;
}

Script& add(Script& s, const std::vector<scr::KeyCode>& keys) {
  for (const scr::KeyCode k : keys) {
    s.key(k);
  }
  return s;
}

// Leaves the program from the main menu with nothing chosen.
Script& quit(Script& s) {
  return s.keys({key::esc, 'y'});
}

using Scenario = ScenarioTest;

TEST_F(Scenario, AboutBoxFirstThenTheMainMenuAndAConfirmedExit) {
  Script s;
  s.key(key::f1);  // a function key leaves the About box and goes no further
  const auto menu = s.mark();
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& about = run.shot(0);
  EXPECT_EQ(msgbar(about), "Press any key to continue...");
  EXPECT_EQ(about.cursor.shape, scr::CursorShape::hidden);

  // Its look is a golden screen; here its colours: the block border in
  // 0x13, text in 0x0C, the shadow two columns right and one row below in
  // 0x17.
  EXPECT_EQ(about.attr(2, 6), 0x13u);
  EXPECT_EQ(about.attr(4, 10), 0x0Cu);
  EXPECT_EQ(about.attr(3, 74), 0x17u);
  EXPECT_EQ(about.attr(17, 75), 0x17u);
  EXPECT_EQ(about.attr(17, 8), 0x17u);
  EXPECT_NE(about.attr(2, 74), 0x17u);
  EXPECT_NE(about.attr(17, 7), 0x17u);
  EXPECT_EQ(about.attr(msgbar_row, 0), 0x13u);

  const Shot& main = run.shot(menu);
  EXPECT_EQ(msgbar(main), main_bar);
  EXPECT_FALSE(main.shows("V e r s i o n"));
  EXPECT_FALSE(main.shows("H E L P"));
}

// The windows follow the screen's size: main_win keeps 2 rows above and 8
// below, 6 columns either side; the message bar is the bottom row.
TEST_F(Scenario, WindowsFollowALargerScreen) {
  Script s;
  s.key(key::enter);
  quit(s);
  const Outcome run = run_script(s, source_data_paths(), 30, 100);
  ASSERT_TRUE(ended_normally(run));
  const Shot& about = run.shot(0);
  EXPECT_EQ(about.ch(2, 6), 0xDB);
  EXPECT_EQ(about.ch(2, 93), 0xDB);
  EXPECT_EQ(about.ch(21, 6), 0xDB);
  EXPECT_EQ(about.ch(21, 7), 0xDC);
  EXPECT_EQ(about.ch(22, 6), ' ');
  EXPECT_EQ(rtrim(about.row(29)), "Press any key to continue...");
  EXPECT_EQ(about.attr(29, 99), 0x13u);
}

// On a taller screen the unit bar and the value form sit just above the
// key bar, which stays on the bottom row.
TEST_F(Scenario, TheUnitBarAndTheValueFormSitAboveTheKeyBar) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::down).key(key::enter).key(key::enter);
  const auto value_form = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s, source_data_paths(), 40, 120);
  ASSERT_TRUE(ended_normally(run));
  const Shot& v = run.shot(value_form);
  EXPECT_NE(v.row(37).find("From: meters"), std::string::npos) << v.text();
  EXPECT_NE(v.row(32).find("Value:"), std::string::npos) << v.text();
  EXPECT_EQ(msgbar(v), calc_bar);
}

bool same_screen(const Shot& a, const Shot& b) {
  const bool cursor_same = a.cursor.shape == b.cursor.shape &&
                           (a.cursor.shape == scr::CursorShape::hidden ||
                            (a.cursor.row == b.cursor.row && a.cursor.col == b.cursor.col));
  return a.rows == b.rows && a.attrs == b.attrs && cursor_same;
}

// A resize lays the screen out anew and keeps the state: larger and back
// gives the same screen; shrunk to 80 x 25 after a start on a larger
// screen, it is the screen a start at 80 x 25 shows after the same keys.
// The conversion goes on as if nothing happened.
TEST_F(Scenario, ResizesKeepEveryWindowWholeAndTheStateAsItWas) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  const auto from_chosen = s.mark();
  s.resize(40, 120).resize(30, 100);
  const auto back_to_start = s.mark();
  s.resize(25, 80);
  const auto shrunk = s.mark();
  s.key(key::down).key(key::enter);  // miles (int)
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s, source_data_paths(), 30, 100);
  ASSERT_TRUE(ended_normally(run));

  EXPECT_TRUE(same_screen(run.shot(back_to_start), run.shot(from_chosen)));

  Script small_start;
  small_start.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  const Outcome there = run_script(small_start);
  const Shot& small = run.shot(shrunk);
  EXPECT_TRUE(same_screen(small, there.shot(small_start.mark())))
      << "resized:\n"
      << small.text() << "started so:\n"
      << there.shot(small_start.mark()).text();
  EXPECT_EQ(msgbar(small), main_bar_from_chosen);
  EXPECT_EQ(from_field(small), "meters");

  const Shot& done = run.shot(converted);
  EXPECT_TRUE(done.shows("Result: 0.000621371192237")) << done.text();
  EXPECT_EQ(msgbar(done), calc_bar);
  EXPECT_EQ(read_file("history.sto"), "1 meters = 0.000621371192237 miles (int)");
}

// A screen reached by keys. Laid out for a larger terminal, it is what a
// start at that size would show after the same keys (`as_started`; a view
// scrolled on the smaller screen keeps its place instead); back at the
// first size, it is the screen it was. (The unit menu turned to another
// page keeps its highlighted unit instead: larger_screen_test.cpp.)
struct ResizeCase {
  const char* name;
  std::vector<scr::KeyCode> keys;
  bool as_started = true;
};

TEST_F(Scenario, EveryScreenIsLaidOutAnewForTheTerminalsSizeAndKeepsItsState) {
  {
    std::ofstream history("history.sto", std::ios::binary);
    for (int i = 1; i <= 50; ++i) {
      history << (i > 1 ? "\r\n" : "") << i << " meters = " << i << " meters";
    }
  }
  std::vector<scr::KeyCode> typed = to_units("meters", "miles (int)");
  typed.insert(typed.end(), {key::enter, '1', '2', key::left});
  std::vector<scr::KeyCode> list = to_units("meters", "miles (int)");
  list.insert(list.end(), {key::tab, key::f2, key::down, key::down});
  const std::vector<ResizeCase> cases{
      {"About box", {}},
      {"abbreviations", {key::enter, key::f4}},
      {"value form with a number typed", typed},
      {"prefix list open", list},
      {"SI prefixes", {key::enter, key::end, key::enter}},
      {"help scrolled", {key::enter, key::f1, key::down, key::down, key::down}},
      {"help in its larger box", {key::enter, key::f1, key::f4}},
      {"history view scrolled", {key::enter, key::f3, key::pgdn, key::down}, false},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    for (const scr::KeyCode k : c.keys) {
      s.key(k);
    }
    const auto before = s.mark();
    s.resize(40, 120);
    const auto grown = s.mark();
    s.resize(25, 80);
    const auto back = s.mark();
    const Outcome run = run_script(s);
    EXPECT_TRUE(same_screen(run.shot(back), run.shot(before))) << run.shot(back).text();

    const Shot& larger = run.shot(grown);
    if (c.as_started) {
      Script there;
      for (const scr::KeyCode k : c.keys) {
        there.key(k);
      }
      const Outcome started = run_script(there, source_data_paths(), 40, 120);
      const Shot& expected = started.shot(there.mark());
      EXPECT_TRUE(same_screen(larger, expected)) << "resized:\n"
                                                 << larger.text() << "started so:\n"
                                                 << expected.text();
    } else {
      // The view starts where it did, a page and a line down, and now
      // shows more lines below.
      EXPECT_EQ(rtrim(larger.row(39)), history_bar);
      EXPECT_NE(larger.row(3).find("14 meters = 14 meters"), std::string::npos) << larger.text();
      EXPECT_NE(larger.row(30).find("41 meters = 41 meters"), std::string::npos) << larger.text();
    }
  }
}

// Keys, and the key bar they leave up; `shows` (when not empty) is on the
// screen then, and `tones` is how many error tones the keys sounded.
struct BarStep {
  std::vector<scr::KeyCode> keys;
  std::string_view bar;
  std::string_view shows = {};
  std::size_t tones = 0;
};
struct BarWalk {
  const char* name;
  std::vector<BarStep> steps;
};

// Help, a prefix list and the SI prefixes form show the keys that work
// there, and each gives back the bar it covered.
TEST_F(Scenario, EachScreenOfTheLibraryShowsItsOwnKeys) {
  const std::vector<BarWalk> walks{
      {"help",
       {{{key::enter, key::f1}, help_box_bar, "The unit menu lists every unit"},
        {{key::f4}, help_large_box_bar},
        {{key::esc}, main_bar},
        {{key::f1}, help_large_box_bar},  // the box chosen stays chosen
        {{key::f4}, help_box_bar},
        {{key::enter}, main_bar}}},
      {"prefix reference",
       {{{key::enter, key::end, key::enter}, prefix_reference_bar, "S I   P R E F I X E S"},
        {{key::f1}, help_box_bar, "The 16 SI prefixes, from atto"},
        {{key::esc}, prefix_reference_bar},
        {{key::f2}, prefix_reference_bar, "S I   P R E F I X E S", 1},
        {{key::f3}, history_bar},
        {{key::esc}, prefix_reference_bar},
        {{key::esc}, main_bar}}},
      {"prefix list",
       {{to_units("meters", "miles (int)"), unit_bar},
        {{key::f2}, prefix_list_bar, "atto    1E-18"},
        {{key::f1}, help_box_bar},
        {{key::esc}, prefix_list_bar},
        {{key::esc}, unit_bar},
        {{key::f2, key::down, key::enter}, unit_bar, "attometers"}}},
      {"help over the history view",
       {{{key::enter, key::f3}, history_bar},
        {{key::f1}, help_box_bar, "The conversion history"},
        {{key::esc}, history_bar},
        {{key::esc}, main_bar}}},
  };
  for (const BarWalk& walk : walks) {
    SCOPED_TRACE(walk.name);
    Script s;
    std::vector<std::size_t> marks;
    for (const BarStep& step : walk.steps) {
      for (const scr::KeyCode k : step.keys) {
        s.key(k);
      }
      marks.push_back(s.mark());
    }
    const Outcome run = run_script(s);
    std::size_t tones = run.shot(marks.front()).tones;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const BarStep& step = walk.steps[i];
      const Shot& shot = run.shot(marks[i]);
      EXPECT_EQ(msgbar(shot), step.bar) << "after step " << i;
      EXPECT_TRUE(step.shows.empty() || shot.shows(step.shows)) << shot.text();
      if (i > 0) {
        EXPECT_EQ(shot.tones - tones, step.tones) << "after step " << i;
      }
      tones = shot.tones;
    }
  }
}

// The road of one conversion: 1 kilometre to miles.
TEST_F(Scenario, OneKilometreToMiles) {
  Script s;
  s.key(key::enter);  // past the About box
  s.key(key::down, item_of("meters")).key(key::enter);
  const auto from_chosen = s.mark();
  s.key(key::down).key(key::enter);  // miles (int)
  const auto units_chosen = s.mark();
  s.key(key::f2).key(key::down, 11);  // the prefix list, down to kilo
  const auto on_kilo = s.mark();
  s.key(key::enter);
  const auto prefixed = s.mark();
  s.key(key::enter);
  const auto calc = s.mark();
  s.text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});  // the value form, TO, FROM
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  EXPECT_EQ(from_field(run.shot(from_chosen)), "meters");
  EXPECT_EQ(to_field(run.shot(from_chosen)), "");
  EXPECT_EQ(msgbar(run.shot(from_chosen)), main_bar_from_chosen);

  EXPECT_EQ(to_field(run.shot(units_chosen)), "miles (int)");
  EXPECT_EQ(msgbar(run.shot(units_chosen)), unit_bar);

  EXPECT_TRUE(run.shot(on_kilo).shows("kilo    1E+03"));
  EXPECT_EQ(from_field(run.shot(prefixed)), "kilometers");

  EXPECT_EQ(msgbar(run.shot(calc)), calc_bar);

  const Shot& done = run.shot(converted);
  EXPECT_EQ(value_field(done), "1");
  EXPECT_EQ(result_field(done), "0.621371192237");
  EXPECT_EQ(msgbar(done), calc_bar);
  EXPECT_EQ(read_file("history.sto"), "1 kilometers = 0.621371192237 miles (int)");
}

TEST_F(Scenario, IncompatibleToUnitIsRefusedAndFromStays) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  const auto from_chosen = s.mark();
  s.key(key::up, item_of("meters") - item_of("grams")).key(key::enter);
  const auto refused = s.mark();
  s.wait(1800).key(key::esc);  // clears FROM
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& before = run.shot(from_chosen);
  const Shot& after = run.shot(refused);
  ASSERT_EQ(after.tones, before.tones + 1);
  const scr::ToneRecord& tone = run.terminal->tones().at(before.tones);
  EXPECT_EQ(tone.hz, 125);
  EXPECT_EQ(tone.ms, 100);
  EXPECT_GE(after.clock - before.clock, 100 + 1800);
  EXPECT_EQ(from_field(after), "meters");
  EXPECT_EQ(to_field(after), "");
  EXPECT_EQ(msgbar(after), main_bar_from_chosen);
  EXPECT_TRUE(run.bar_showed("Incompatible unit.  Press <F2> for list of compatible units."));
}

// F2's list on the unit menu is walked with the cursor keys; Enter
// chooses the unit under the cursor as the menu would (FROM, then TO), Esc
// closes it with nothing chosen.
TEST_F(Scenario, TheCompatibleListChoosesUnits) {
  struct Case {
    const char* name;
    std::vector<scr::KeyCode> keys;  // after the About box, mph highlighted
    std::string_view from;
    std::string_view to;
  };
  const Case cases[] = {
      {"FROM from the list", {key::f2, key::enter}, "mph", ""},
      {"FROM, then TO a row down", {key::enter, key::f2, key::down, key::enter}, "mph", "knots"},
      {"TO from the first row", {key::enter, key::f2, key::home, key::enter}, "mph", "mps"},
      {"Esc chooses nothing", {key::f2, key::down, key::esc}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    s.key(key::enter).key(key::down, item_of("mph"));
    for (const scr::KeyCode k : c.keys) {
      s.key(k);
    }
    const auto after = s.mark();
    s.keys({key::esc, key::esc, key::esc});
    quit(s);
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run));
    const Shot& a = run.shot(after);
    EXPECT_EQ(from_field(a), c.from) << a.text();
    EXPECT_EQ(to_field(a), c.to) << a.text();
    EXPECT_FALSE(a.shows("\xC4 Speed \xC4")) << a.text();  // the list is closed
  }
}

// F4 in the value form lists the number just converted in every unit of
// its quantity, with the FROM prefix, in menu order; Enter on one makes it
// the TO unit and converts, Esc goes back.
TEST_F(Scenario, EveryValueAtAGlance) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::down).key(key::enter);                   // miles (int)
  s.key(key::f2).key(key::down, 11).key(key::enter);  // kilometers
  s.key(key::enter).text("2").key(key::enter).key(key::f4);
  const auto listed = s.mark();
  s.key(key::esc);
  const auto back = s.mark();
  s.key(key::f4).key(key::up).key(key::enter);  // meters, the row above
  const auto chosen = s.mark();
  s.key(key::f4).text("ft").key(key::enter);  // by a name feet (int) answers to
  const auto typed = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const Shot& l = run.shot(listed);
  EXPECT_TRUE(l.shows("                2000  meters")) << l.text();
  EXPECT_TRUE(l.shows("      1.24274238447  miles (int)")) << l.text();
  EXPECT_TRUE(l.shows("       6561.67979003  feet (int)")) << l.text();
  EXPECT_LT(l.text().find("2000  meters"), l.text().find("1.24274238447  miles (int)"));
  EXPECT_EQ(msgbar(l), "<Enter> Convert to It  <Esc> Back");
  const Shot& b = run.shot(back);
  EXPECT_FALSE(b.shows("2000  meters"));
  EXPECT_EQ(msgbar(b), calc_bar);
  EXPECT_EQ(result_field(b), "1.24274238447");
  const Shot& c = run.shot(chosen);
  EXPECT_EQ(to_field(c), "meters");
  EXPECT_EQ(result_field(c), "2000") << c.text();
  EXPECT_NE(read_file("history.sto").find("2 kilometers = 2000 meters"), std::string::npos)
      << read_file("history.sto");
  EXPECT_EQ(to_field(run.shot(typed)), "feet (int)");
  EXPECT_EQ(result_field(run.shot(typed)), "6561.67979003");
  EXPECT_EQ(run.shot(typed).tones, c.tones);
}

// Before anything is converted F4 has nothing to list: the error tone.
TEST_F(Scenario, EveryValueWaitsForAConversion) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::down).key(key::enter).key(key::enter);
  const auto before = s.mark();
  s.key(key::f4);
  const auto after = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(run.shot(after).tones, run.shot(before).tones + 1);
  EXPECT_EQ(msgbar(run.shot(after)), calc_bar);
}

// The prefix list opens at the field's prefix, or at its first entry,
// which takes the prefix away, when the field has none.
TEST_F(Scenario, ThePrefixListOpensAtThePrefixAndItsFirstEntryTakesItAway) {
  struct Case {
    const char* name;
    bool kilo_first;                 // kilo taken on FROM before the keys
    std::vector<scr::KeyCode> keys;  // on FROM meters, TO miles (int)
    std::string_view from;
    std::string_view result;  // of 1
  };
  const Case cases[] = {
      {"none, Enter at once", false, {key::f2, key::enter}, "meters", "0.000621371192237"},
      {"kilo, Enter at once", true, {key::f2, key::enter}, "kilometers", "0.621371192237"},
      {"kilo, the first entry",
       true,
       {key::f2, key::home, key::enter},
       "meters",
       "0.000621371192237"},
      {"kilo, one up", true, {key::f2, key::up, key::enter}, "hectometers", "0.0621371192237"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
    s.key(key::down).key(key::enter);  // miles (int)
    if (c.kilo_first) {
      s.key(key::f2).key(key::down, 11).key(key::enter);
    }
    for (const scr::KeyCode k : c.keys) {
      s.key(k);
    }
    const auto chosen = s.mark();
    s.key(key::enter).text("1").key(key::enter);
    const auto converted = s.mark();
    s.keys({key::esc, key::esc, key::esc});
    quit(s);
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run));
    EXPECT_EQ(from_field(run.shot(chosen)), c.from) << run.shot(chosen).text();
    EXPECT_EQ(result_field(run.shot(converted)), c.result) << run.shot(converted).text();
  }
}

// After a result the number stays marked: the first character typed
// starts a new number, an editing key edits it, Enter converts it again.
TEST_F(Scenario, TheConvertedNumberStaysMarked) {
  struct Case {
    const char* name;
    std::vector<scr::KeyCode> keys;
    std::string_view value;
    std::string_view result;
  };
  const Case cases[] = {
      {"a digit starts a new number", {'0'}, "0", "30"},
      {"a point starts a new number", {'.', '5'}, ".5", "30"},
      {"Backspace edits", {key::backspace}, "3", "30"},
      {"Left then a digit inserts", {key::left, '5'}, "350", "30"},
      {"Enter converts again", {key::enter}, "30", "30"},
      {"again, then a digit starts anew", {key::enter, '7'}, "7", "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
    s.key(key::enter).key(key::enter);  // meters to meters
    s.text("30").key(key::enter);
    for (const scr::KeyCode k : c.keys) {
      s.key(k);
    }
    const auto after = s.mark();
    s.keys({key::esc, key::esc, key::esc});
    quit(s);
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run));
    const Shot& a = run.shot(after);
    EXPECT_EQ(value_field(a), c.value) << a.text();
    EXPECT_EQ(result_field(a), c.result) << a.text();
  }
}

// A key pressed while a message stands ends it and acts at once: nothing
// waits for the rest of the message's time, and the tone is still given.
// A key typed before the message came lets it stand its time.
TEST_F(Scenario, AKeyDuringAMessageActsAtOnce) {
  struct Case {
    const char* name;
    std::function<void(Script&)> to_message;
    std::string_view message;
    int message_ms;
    std::string_view bar_after_esc;
  };
  const Case cases[] = {
      {"incompatible unit",
       [](Script& s) {
         s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
         s.key(key::up, item_of("meters") - item_of("grams")).key(key::enter);
       },
       "Incompatible unit.  Press <F2> for list of compatible units.", 1800, main_bar},
      {"invalid calculation",
       [](Script& s) {
         s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
         s.key(key::down).key(key::enter).key(key::enter).text("1e400").key(key::enter);
       },
       " Invalid calculation", 2000, unit_bar},
  };
  for (const Case& c : cases) {
    for (const int answered_after : {300, 0}) {  // read, then answered; typed ahead
      SCOPED_TRACE(std::string(c.name) + " answered after " + std::to_string(answered_after));
      Script s;
      c.to_message(s);
      const auto message = s.mark();
      s.wait(answered_after).key(key::esc);
      const auto after_esc = s.mark();
      s.keys({key::esc, key::esc, key::esc});
      quit(s);
      const Outcome run = run_script(s);
      ASSERT_TRUE(ended_normally(run));
      const Shot& m = run.shot(message);
      EXPECT_EQ(msgbar(m), c.message);
      EXPECT_EQ(m.tones, run.shot(message - 1).tones + 1);
      const Shot& a = run.shot(after_esc);
      EXPECT_EQ(msgbar(a), c.bar_after_esc) << a.text();
      EXPECT_EQ(a.clock - m.clock, answered_after > 0 ? answered_after : c.message_ms);
      EXPECT_EQ(a.tones, m.tones);
    }
  }
}

// The message after an incompatible TO unit points at F2: it lists the
// units the FROM unit converts to, not those of the unit highlighted.
TEST_F(Scenario, F2AfterAnIncompatibleToListsTheUnitsOfTheFromUnit) {
  Script s;
  s.key(key::enter).key(key::down, item_of("grams"));
  s.key(key::f2);
  const auto nothing_chosen = s.mark();
  s.key(key::esc).key(key::up, item_of("grams") - item_of("mps")).key(key::enter);
  s.key(key::down, item_of("grams") - item_of("mps")).key(key::enter);  // refused
  s.key(key::f2);
  const auto from_chosen = s.mark();
  s.keys({key::esc, key::esc});  // the help, then FROM
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_TRUE(run.shot(nothing_chosen).shows("\xC4 Mass \xC4"));
  const Shot& listed = run.shot(from_chosen);
  EXPECT_TRUE(listed.shows("\xC4 Speed \xC4")) << listed.text();
  EXPECT_FALSE(listed.shows("\xC4 Mass \xC4"));
}

// Typing in the F2 list moves to the unit a typed name names, a symbol
// too, without a tone; Enter then picks it on the menu.
TEST_F(Scenario, TypingInTheF2ListJumpsToTheUnitNamed) {
  struct Case {
    const char* highlighted;
    std::string typed;
    const char* unit;
  };
  const Case cases[] = {
      {"grams", "lb", "pounds (avdp)"},
      {"mps", "km/h", "kph"},
      {"mps", "kn", "knots"},
      {"degreesC", "degF", "degreesF"},
      {"degreesC",
       "\xF8"
       "F",
       "degreesF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Script s;
    s.key(key::enter).key(key::down, item_of(c.highlighted)).key(key::f2);
    const auto listed = s.mark();
    s.text(c.typed);
    const auto typed = s.mark();
    s.key(key::enter);
    const auto chosen = s.mark();
    s.key(key::esc);  // FROM cleared
    quit(s);
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run));
    EXPECT_EQ(run.shot(typed).tones, run.shot(listed).tones);
    EXPECT_EQ(from_field(run.shot(chosen)), c.unit) << run.shot(chosen).text();
  }
}

TEST_F(Scenario, EscClearsToThenFromWithThePrefixes) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::down, item_of("feet (int)") - item_of("meters") + 0).key(key::enter);
  s.key(key::f2).key(key::down, 11).key(key::enter);  // kilo on FROM
  s.key(key::esc);
  const auto to_cleared = s.mark();
  s.key(key::esc);
  const auto from_cleared = s.mark();
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  EXPECT_EQ(from_field(run.shot(to_cleared)), "kilometers");
  EXPECT_EQ(to_field(run.shot(to_cleared)), "");
  EXPECT_EQ(msgbar(run.shot(to_cleared)), main_bar_from_chosen);
  EXPECT_EQ(from_field(run.shot(from_cleared)), "");
  EXPECT_EQ(msgbar(run.shot(from_cleared)), main_bar);
  EXPECT_EQ(unit_bar_state().from_prefix, -1);
  EXPECT_EQ(unit_bar_state().to_prefix, -1);
  EXPECT_FALSE(unit_bar_state().prefixed);
}

// A FROM prefix outlives the TO unit and an incompatible pick, and still
// scales the conversion made afterwards; the cleared TO prefix does not.
TEST_F(Scenario, FromPrefixSurvivesAnIncompatiblePick) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::up, item_of("meters") - item_of("feet (int)")).key(key::enter);
  s.key(key::f2).key(key::down, 11).key(key::enter);               // kilo on FROM
  s.key(key::tab).key(key::f2).key(key::down, 6).key(key::enter);  // milli on TO
  const auto both = s.mark();
  s.key(key::esc);  // TO and its prefix cleared
  s.key(key::up, item_of("feet (int)") - item_of("grams")).key(key::enter);
  const auto refused = s.mark();
  s.wait(1800).key(key::down, item_of("miles (int)") - item_of("grams")).key(key::enter);
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(to_field(run.shot(both)), "millifeet (int)");
  EXPECT_EQ(from_field(run.shot(refused)), "kilometers");
  EXPECT_EQ(to_field(run.shot(refused)), "");
  EXPECT_EQ(to_field(run.shot(converted)), "miles (int)");
  EXPECT_EQ(result_field(run.shot(converted)), "0.621371192237");
}

// The unit bar's fields show the picked units: typing over them, Backspace
// and Del give the error tone and change nothing, the cursor still moves,
// and the conversion and its history line keep the picked names.
TEST_F(Scenario, UnitNamesOnTheUnitBarCannotBeTypedOver) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::down).key(key::enter);  // miles (int)
  const auto units_chosen = s.mark();
  s.text("xy").keys({key::backspace, key::home, key::del, key::end, key::left});
  const auto typed_on_from = s.mark();
  s.key(key::tab).text("z").key(key::backspace);
  const auto typed_on_to = s.mark();
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& before = run.shot(units_chosen);
  const Shot& on_from = run.shot(typed_on_from);
  EXPECT_EQ(from_field(on_from), "meters");
  EXPECT_EQ(on_from.tones, before.tones + 4);  // x, y, Backspace, Del
  EXPECT_EQ(on_from.cursor.row, unit_bar_row);
  EXPECT_EQ(on_from.cursor.col, from_col + 5);  // End, then Left
  const Shot& on_to = run.shot(typed_on_to);
  EXPECT_EQ(to_field(on_to), "miles (int)");
  EXPECT_EQ(on_to.tones, on_from.tones + 2);
  EXPECT_EQ(msgbar(on_to), unit_bar);
  EXPECT_EQ(result_field(run.shot(converted)), "0.000621371192237");
  EXPECT_EQ(read_file("history.sto"), "1 meters = 0.000621371192237 miles (int)");
}

// F3 opens the history even before any unit was picked; after the unit
// bar's set-up, F1 there is the history's own help.
TEST_F(Scenario, HistoryFromTheMainMenuAndItsHelp) {
  Script s;
  s.keys({key::enter, key::f3});
  const auto first_view = s.mark();
  s.keys({key::esc, key::enter, key::esc, key::f3, key::f1});  // pick mps, clear it
  const auto help = s.mark();
  s.keys({key::esc, key::esc});
  const auto back = s.mark();
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_TRUE(run.shot(first_view).shows("C O N V E R S I O N    H I S T O R Y"));
  EXPECT_EQ(msgbar(run.shot(first_view)), history_bar);
  EXPECT_TRUE(run.shot(help).shows("The conversion history: the last 50 conversions"));
  EXPECT_EQ(msgbar(run.shot(back)), main_bar);
  EXPECT_FALSE(run.shot(back).shows("H I S T O R Y"));
}

struct ExitAnswer {
  const char* name;
  scr::KeyCode key;
  bool exits;
  bool beeps;
};

class ExitQuestion : public ScenarioTest, public ::testing::WithParamInterface<ExitAnswer> {};

TEST_P(ExitQuestion, AnswersAndOtherKeys) {
  const ExitAnswer a = GetParam();
  Script s;
  s.keys({key::enter, key::esc});
  const auto asked = s.mark();
  s.key(a.key);
  const auto answered = s.mark();
  if (!a.exits) {
    s.keys({key::esc, 'y'});
  }
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(msgbar(run.shot(asked)), "Do you want to exit the program? (y / n)");
  if (a.exits) {
    EXPECT_EQ(run.shots.size(), answered);
    return;
  }
  const Shot& next = run.shot(answered);
  if (a.beeps) {
    EXPECT_EQ(next.tones, run.shot(asked).tones + 1);
    EXPECT_EQ(msgbar(next), "Do you want to exit the program? (y / n)");
  } else {
    EXPECT_EQ(next.tones, run.shot(asked).tones);
    EXPECT_EQ(msgbar(next), main_bar);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ExitQuestion,
    ::testing::Values(ExitAnswer{"y", 'y', true, false}, ExitAnswer{"Y", 'Y', true, false},
                      ExitAnswer{"ShiftF6", key::shift_f(6), true, false},
                      ExitAnswer{"n", 'n', false, false}, ExitAnswer{"N", 'N', false, false},
                      ExitAnswer{"x", 'x', false, true}, ExitAnswer{"F1", key::f1, false, true},
                      ExitAnswer{"Enter", key::enter, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Scenario, AbbreviationsReferenceAndAboutBoxFromTheMainMenu) {
  Script s;
  s.keys({key::enter, key::f4});
  const auto abbrev = s.mark();
  s.key(key::f10);  // any key turns the page
  const auto units_page = s.mark();
  s.keys({key::f10, key::f5});
  const auto about = s.mark();
  s.key(key::enter);
  const auto back = s.mark();
  s.keys({key::f4, key::esc});  // Esc closes it on its first page
  const auto closed = s.mark();
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& a = run.shot(abbrev);
  EXPECT_NE(a.row(main_win_top).find(" A B B R E V I A T I O N S   R E F E R E N C E "),
            std::string::npos);
  const std::string first = " A      ampere                              m      meter";
  const std::string last = " kg     kilogram                            US     United States";
  EXPECT_EQ(a.row(main_win_top + 1).substr(7, first.size()), first);
  EXPECT_EQ(a.row(main_win_top + 11).substr(7, last.size()), last);
  EXPECT_EQ(a.row(main_win_top + 12).substr(7, 66), std::string(66, ' '));
  EXPECT_EQ(msgbar(a), "Press any key to continue...");

  // The unit names that are abbreviations, under the same title.
  const Shot& u = run.shot(units_page);
  EXPECT_NE(u.row(main_win_top).find(" A B B R E V I A T I O N S   R E F E R E N C E "),
            std::string::npos);
  for (const std::string_view name :
       {"lyr", "fbm", "u", "arcs", "arcmin", "gf", "lbf", "au", "mps", "mph", "kph", "inHg", "mHg",
        "inH2O", "mH2O", "eV", "tbsp", "tsp", "rpm"}) {
    EXPECT_TRUE(u.shows(" " + std::string(name) + " ")) << name;
  }
  EXPECT_FALSE(u.shows("avoirdupois"));
  EXPECT_EQ(msgbar(u), "Press any key to continue...");
  EXPECT_FALSE(run.shot(closed).shows("A B B R E V"));
  EXPECT_EQ(msgbar(run.shot(closed)), main_bar);

  const Shot& b = run.shot(about);
  EXPECT_FALSE(b.shows("A B B R E V"));
  EXPECT_NE(b.row(main_win_top + 3).find("V e r s i o n   1.0"), std::string::npos);

  EXPECT_EQ(msgbar(run.shot(back)), main_bar);
  EXPECT_FALSE(run.shot(back).shows("V e r s i o n"));
}

// The help window takes its look and its boxes at the unit bar's first
// set-up, so a unit is picked first.
TEST_F(Scenario, HelpTopicsOnTheMainMenuAndTheBoxSwap) {
  Script s;
  s.keys({key::enter, key::enter, key::f1});  // mps as FROM
  const auto menu_help = s.mark();
  s.keys({key::esc, key::f1});
  s.key(key::f4);
  const auto large = s.mark();
  s.keys({key::esc, key::f1});
  const auto reopened = s.mark();
  s.keys({key::f4, key::esc, key::f1});
  const auto small_again = s.mark();
  s.keys({key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& m = run.shot(menu_help);
  EXPECT_TRUE(m.shows("The unit menu lists every unit"));
  EXPECT_NE(m.row(4).find("H E L P   S Y S T E M"), std::string::npos) << m.text();
  // The normal box: rows 4 to 13, columns 3 to 75, block border.
  EXPECT_EQ(m.ch(4, 3), 0xDB);
  EXPECT_EQ(m.ch(13, 75), 0xDB);
  EXPECT_EQ(m.ch(13, 4), 0xDC);
  EXPECT_EQ(m.attr(4, 3), 0x13u);
  EXPECT_EQ(m.attr(5, 5), 0x0Cu);
  // The alternative box reaches row 1; the normal one starts at row 4.
  EXPECT_NE(run.shot(large).row(1).find("H E L P   S Y S T E M"), std::string::npos)
      << run.shot(large).text();
  EXPECT_NE(run.shot(reopened).row(1).find("H E L P   S Y S T E M"), std::string::npos);
  EXPECT_EQ(run.shot(reopened).ch(22, 75), 0xDB);  // rows 1 to 22
  EXPECT_TRUE(run.shot(reopened).shows("The unit menu lists every unit"));
  EXPECT_NE(run.shot(small_again).row(4).find("H E L P   S Y S T E M"), std::string::npos);
}

TEST_F(Scenario, PrefixListLeftWithEscChangesNothing) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::down).key(key::enter);
  s.key(key::f2).key(key::down, 3).key(key::esc);
  const auto left = s.mark();
  s.keys({key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(from_field(run.shot(left)), "meters");
  EXPECT_FALSE(run.shot(left).shows("nano    1E-09"));
  EXPECT_EQ(msgbar(run.shot(left)), unit_bar);
}

// The square unit takes its prefix twice: 1 square kilometre is 10000 ares.
TEST_F(Scenario, PrefixOnTheSquareUnit) {
  Script s;
  s.key(key::enter).key(key::down, item_of(square_meters)).key(key::enter);
  s.key(key::down).key(key::enter);  // ares
  s.key(key::f2).key(key::down, 11).key(key::enter);
  const auto prefixed = s.mark();
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(from_field(run.shot(prefixed)), "kilometers\xFD");
  EXPECT_EQ(result_field(run.shot(converted)), "10000");
}

// Each of the newer quantities, and a cubic unit, picked from the menu,
// converted and recorded.
TEST_F(Scenario, TheNewerQuantitiesConvertAndAreRecorded) {
  struct Case {
    std::string_view from, to, typed, result;
  };
  const Case cases[] = {
      {"rpm", "hertz", "90", "1.5"},
      {"kibibytes", "bits", "2", "16384"},
      {"bytes/sec", "bits/sec", "125", "1000"},
      {"liters/100 km", "miles/gallon (US)", "8", "29.4018229167"},
      {"miles/gallon (UK)", "kilometers/liter", "40", "14.1602475974"},
      {"meters\xFC", "feet\xFC", "1", "35.3146667215"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir() / "history.sto");
    Script s;
    add(s, to_units(c.from, c.to));
    s.key(key::enter).text(std::string(c.typed)).key(key::enter);
    const auto converted = s.mark();
    s.keys({key::esc, key::esc, key::esc});
    quit(s);
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run)) << c.from;
    EXPECT_EQ(from_field(run.shot(converted)), c.from);
    EXPECT_EQ(to_field(run.shot(converted)), c.to);
    EXPECT_EQ(result_field(run.shot(converted)), c.result) << c.from;
    EXPECT_EQ(read_file("history.sto"), std::string(c.typed) + " " + std::string(c.from) + " = " +
                                            std::string(c.result) + " " + std::string(c.to));
  }
}

// No prefix applies to a fuel economy: the prefix list says so with the
// error tone and leaves the unit as it was, which converts unprefixed.
TEST_F(Scenario, TheFuelEconomyTakesNoPrefix) {
  Script s;
  add(s, to_units("liters/100 km", "kilometers/liter"));
  const auto chosen = s.mark();
  s.key(key::f2).key(key::down, 10).key(key::enter);
  const auto refused = s.mark();
  s.key(key::enter).text("5").key(key::enter);
  const auto converted = s.mark();
  s.key(key::f2).text("0").key(key::enter);  // the cleared form, then zero
  const auto zero = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(from_field(run.shot(refused)), "liters/100 km");
  EXPECT_EQ(msgbar(run.shot(refused)), "No SI prefix applies to a fuel economy.");
  EXPECT_EQ(run.shot(refused).tones, run.shot(chosen).tones + 1);
  EXPECT_EQ(result_field(run.shot(converted)), "20");
  EXPECT_EQ(result_field(run.shot(zero)), "");
  EXPECT_TRUE(run.bar_showed(" Invalid calculation"));
  EXPECT_EQ(read_file("history.sto"), "5 liters/100 km = 20 kilometers/liter");
}

// Every unit is on one of the menu's pages, and Down reaches every item in
// turn, the SI prefix reference last.
TEST_F(Scenario, TheMenuOffersEveryUnit) {
  Script s;
  s.key(key::enter);
  std::vector<std::size_t> pages;
  for (int p = 0; p < 6; ++p) {
    pages.push_back(s.mark());
    s.key(key::pgdn);
  }
  s.key(key::home).key(key::down, static_cast<int>(unit_count) - 1).key(key::enter);
  const auto last_unit = s.mark();
  s.keys({key::esc, key::down, key::enter});
  const auto reference = s.mark();
  s.key(key::esc);
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_TRUE(run.shot(pages.back()).shows("Page 6 of 6"));
  for (const UnitRecord& u : units) {
    bool shown = false;
    for (const std::size_t p : pages) {
      shown = shown || run.shot(p).shows("  " + std::string(u.name()) + " ");
    }
    EXPECT_TRUE(shown) << u.name();
  }
  EXPECT_EQ(from_field(run.shot(last_unit)), "liters/100 km");
  EXPECT_TRUE(run.shot(reference).shows("S I   P R E F I X E S"));
}

TEST_F(Scenario, F2ClearsTheValueForm) {
  Script s;
  s.key(key::enter).key(key::down, item_of("mps")).key(key::enter);
  s.key(key::down).key(key::enter);  // mph
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.key(key::f2);
  const auto cleared = s.mark();
  s.key(key::enter);
  const auto again = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(converted)), "2.23693629205");
  EXPECT_EQ(value_field(run.shot(cleared)), "");
  EXPECT_EQ(result_field(run.shot(cleared)), "");
  EXPECT_EQ(msgbar(run.shot(cleared)), calc_bar);
  // The emptied field reads as 0, which converts like any other number.
  EXPECT_EQ(result_field(run.shot(again)), "0");
  EXPECT_EQ(read_file("history.sto"), "1 mps = 2.23693629205 mph\r\n0 mps = 0 mph");
}

// The value form opened again for another pair of units keeps the typed
// number but not the result, which belonged to the pair before.
TEST_F(Scenario, ReopenedValueFormShowsNoResultOfThePairBefore) {
  Script s;
  s.key(key::enter).key(key::down, item_of("mps")).key(key::enter);
  s.key(key::down).key(key::enter);  // mph
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc});      // the value form, then TO
  s.key(key::down).key(key::enter);  // knots
  s.key(key::enter);
  const auto reopened = s.mark();
  s.key(key::enter);
  const auto again = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(converted)), "2.23693629205");
  EXPECT_EQ(to_field(run.shot(reopened)), "knots");
  EXPECT_EQ(value_field(run.shot(reopened)), "1");
  EXPECT_EQ(result_field(run.shot(reopened)), "");
  EXPECT_EQ(result_field(run.shot(again)), "1.94384449244");
}

// The unit bar's field with the focus stands out while the bar has it.
TEST_F(Scenario, TheUnitBarShowsWhichFieldHasTheFocus) {
  Script s;
  s.key(key::enter).key(key::down, item_of("mps")).key(key::enter);
  const auto from_chosen = s.mark();
  s.key(key::down).key(key::enter);  // mph
  const auto on_from = s.mark();
  s.key(key::tab);
  const auto on_to = s.mark();
  s.key(key::enter);
  const auto calc = s.mark();
  s.keys({key::esc, key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const unsigned plain = run.shot(from_chosen).attr(unit_bar_row, from_col);
  const unsigned focus = run.shot(on_from).attr(unit_bar_row, from_col);
  EXPECT_NE(focus, plain);
  EXPECT_EQ(run.shot(on_from).attr(unit_bar_row, to_col), plain);
  EXPECT_EQ(run.shot(on_to).attr(unit_bar_row, from_col), plain);
  EXPECT_EQ(run.shot(on_to).attr(unit_bar_row, to_col), focus);
  // The value form has the keys now: neither unit has the focus.
  EXPECT_EQ(run.shot(calc).attr(unit_bar_row, from_col), plain);
  EXPECT_EQ(run.shot(calc).attr(unit_bar_row, to_col), plain);
}

// Converts 100 mps to mph, then opens the value form again for knots: the
// kept 100 is there, marked, and the keys after `then` act on it.
Script& reopened_with_kept_number(Script& s) {
  s.key(key::enter).key(key::down, item_of("mps")).key(key::enter);
  s.key(key::down).key(key::enter);  // mph
  s.key(key::enter).text("100").key(key::enter);
  s.keys({key::esc, key::esc});      // the value form, then TO
  s.key(key::down).key(key::enter);  // knots
  return s.key(key::enter);
}

TEST_F(Scenario, AKeptNumberIsMarkedAndTheFirstCharacterReplacesIt) {
  Script s;
  reopened_with_kept_number(s);
  const auto reopened = s.mark();
  s.text("7");
  const auto first = s.mark();
  s.text("2").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const Shot& kept = run.shot(reopened);
  EXPECT_EQ(value_field(kept), "100");
  const unsigned field_attr = kept.attr(calc_row, value_col + 5);
  EXPECT_NE(kept.attr(calc_row, value_col), field_attr);  // marked
  EXPECT_EQ(run.shot(first).attr(calc_row, value_col), field_attr);
  EXPECT_EQ(value_field(run.shot(first)), "7");
  EXPECT_EQ(value_field(run.shot(converted)), "72");
  EXPECT_EQ(result_field(run.shot(converted)), "139.956803456");
  EXPECT_EQ(read_file("history.sto"),
            "100 mps = 223.693629205 mph\r\n72 mps = 139.956803456 knots");
}

TEST_F(Scenario, EnterAloneConvertsTheKeptNumberAndAnEditKeyEditsIt) {
  Script s;
  reopened_with_kept_number(s);
  s.key(key::enter);
  const auto again = s.mark();
  s.key(key::backspace).text("5").key(key::enter);
  const auto edited = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(again)), "194.384449244");
  EXPECT_EQ(value_field(run.shot(edited)), "105");
  EXPECT_EQ(result_field(run.shot(edited)), "204.103671706");
}

// A prefix on a temperature scales the temperature, not the converted one.
TEST_F(Scenario, OneKilodegreeCelsiusIs1832Fahrenheit) {
  Script s;
  s.key(key::enter).key(key::down, item_of("degreesC")).key(key::enter);
  s.key(key::down).key(key::enter);                   // degreesF
  s.key(key::f2).key(key::down, 11).key(key::enter);  // kilo
  s.key(key::enter).text("1").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(converted)), "1832");
  EXPECT_EQ(read_file("history.sto"), "1 kilodegreesC = 1832 degreesF");
}

TEST_F(Scenario, ANegativeZeroIsShownAndRecordedAsZero) {
  Script s;
  s.key(key::enter).key(key::down, item_of("degreesC")).key(key::enter);
  s.key(key::enter);  // degreesC again
  s.key(key::enter).text("-0").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(converted)), "0");
  EXPECT_EQ(read_file("history.sto"), "0 degreesC = 0 degreesC");
}

// A value refused: its unit, the number typed, the message bar's text.
struct Refusal {
  const char* unit;
  const char* typed;
  const char* message;
};

class InvalidValue : public ScenarioTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(InvalidValue, ShowsItsMessageForTwoSeconds) {
  Script s;
  s.key(key::enter).key(key::down, item_of(GetParam().unit)).key(key::enter);
  s.key(key::down).key(key::enter);
  s.key(key::enter);
  const auto typing = s.mark();
  s.text(GetParam().typed).key(key::enter);
  const auto after = s.mark();
  s.wait(2000).keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const Shot& a = run.shot(after);
  EXPECT_EQ(a.tones, run.shot(typing).tones + 1);
  EXPECT_GE(a.clock - run.shot(typing).clock, 100 + 2000);
  EXPECT_EQ(result_field(a), "");
  EXPECT_EQ(msgbar(a), calc_bar);
  EXPECT_TRUE(run.bar_showed(GetParam().message));
  EXPECT_EQ(read_file("history.sto"), "");  // none, or empty
}

std::string refusal_name(const ::testing::TestParamInfo<Refusal>& p) {
  const char* const names[] = {"huge", "tiny", "below_absolute_zero", "no_fuel_economy"};
  return names[p.index];
}

INSTANTIATE_TEST_SUITE_P(Values, InvalidValue,
                         ::testing::Values(Refusal{"meters", "1e400", " Invalid calculation"},
                                           Refusal{"meters", "1e-400", " Invalid calculation"},
                                           Refusal{"degreesC", "-273.16", " Below absolute zero"},
                                           Refusal{"kilometers/liter", "0",
                                                   " Invalid calculation"}),
                         refusal_name);

// Zero and negative amounts convert like any other.
TEST_F(Scenario, ZeroAndNegativeAmountsConvert) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::enter);  // meters again
  s.key(key::enter).text("0").key(key::enter);
  const auto zero = s.mark();
  s.key(key::f2).text("-5").key(key::enter);
  const auto negative = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(zero)), "0");
  EXPECT_EQ(result_field(run.shot(negative)), "-5");
  EXPECT_FALSE(run.bar_showed(" Invalid calculation"));
}

// The decimal typed is what is rounded, not the double nearest it, which
// lies below this tie; the history line rounds it the same way.
TEST_F(Scenario, ATieTypedIsRoundedAwayFromZeroOnScreenAndInTheHistory) {
  Script s;
  s.key(key::enter).key(key::down, item_of("meters")).key(key::enter);
  s.key(key::enter);  // meters again
  s.key(key::enter).text("0.1000000000005").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(converted)), "0.100000000001");
  EXPECT_EQ(read_file("history.sto"), "0.100000000001 meters = 0.100000000001 meters");
}

// Temperatures may be zero or negative.
TEST_F(Scenario, MinusFortyCelsiusIsMinusFortyFahrenheit) {
  Script s;
  s.key(key::enter).key(key::down, item_of("degreesC")).key(key::enter);
  s.key(key::down).key(key::enter);  // degreesF
  s.key(key::enter).text("-40").key(key::enter);
  const auto converted = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(result_field(run.shot(converted)), "-40");
  EXPECT_EQ(read_file("history.sto"), "-40 degreesC = -40 degreesF");
}

TEST_F(Scenario, PgDnTurnsThePage) {
  Script s;
  s.keys({key::enter, key::pgdn});
  const auto page2 = s.mark();
  s.key(key::pgup);
  const auto page1 = s.mark();
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_TRUE(run.shot(page2).shows("Page 2 of 6"));
  EXPECT_TRUE(run.shot(page2).shows("Magnetic flux"));
  EXPECT_TRUE(run.shot(page1).shows("Page 1 of 6"));
}

// The SI prefix reference is a pop-up of its menu item: Esc or Enter takes
// it away again, and the main menu goes on as before.
TEST_F(Scenario, PrefixReferenceClosesWhenLeft) {
  for (const scr::KeyCode leave_key : {key::esc, key::enter}) {
    Script s;
    s.keys({key::enter, key::end, key::enter});  // the last item: SI prefixes
    const auto shown = s.mark();
    s.key(leave_key);
    const auto left = s.mark();
    quit(s);
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run));
    EXPECT_TRUE(run.shot(shown).shows("S I   P R E F I X E S"));
    EXPECT_FALSE(run.shot(left).shows("S I   P R E F I X E S")) << run.shot(left).text();
    EXPECT_TRUE(run.shot(left).shows("Page 6 of 6"));
    EXPECT_EQ(msgbar(run.shot(left)), main_bar);
  }
}

// Help before the unit bar's first set-up has the library's plain look,
// yet the whole width of its text: no line of the topic is cut.
// Help has its one look from the start, and the box F4 chose stays chosen
// once the units are picked.
TEST_F(Scenario, HelpLooksTheSameBeforeAndAfterTheFirstUnit) {
  Script s;
  s.keys({key::enter, key::f1});
  const auto before = s.mark();
  s.key(key::f4);
  const auto larger = s.mark();
  s.key(key::esc);
  s.key(key::down, item_of("mps")).key(key::enter);
  s.key(key::down).key(key::enter);  // mph
  s.key(key::f1);
  const auto after = s.mark();
  s.keys({key::esc, key::esc, key::esc});
  quit(s);
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const Shot& h = run.shot(before);
  EXPECT_TRUE(h.shows("H E L P   S Y S T E M")) << h.text();
  EXPECT_TRUE(h.shows("The unit menu lists every unit KALVEX knows, grouped by quantity."))
      << h.text();
  const Shot& a = run.shot(after);
  EXPECT_TRUE(a.shows("H E L P   S Y S T E M")) << a.text();
  // The larger box reaches the top: its title row is the same before and
  // after the units were picked.
  int title_row = -1;
  for (int r = 0; r < 25; ++r) {
    if (run.shot(larger).row(r).find("H E L P") != std::string::npos) {
      title_row = r;
      break;
    }
  }
  ASSERT_GE(title_row, 0) << run.shot(larger).text();
  EXPECT_NE(a.row(title_row).find("H E L P"), std::string::npos) << a.text();
}

}  // namespace
}  // namespace kvx::test
