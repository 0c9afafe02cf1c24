// Forms and menus processed as nested loops: events, leaving, key
// dispatch, type-ahead, field editing and drawing.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "screen/windows/keytable.h"
#include "screen/windows/window.h"
#include "support/forms_fixture.h"

namespace scr::testing {
namespace {

// How "bar1" behaves when it gains control, set by each test.
int bar_leave_code = 0;        // form_set_next code given on entry, 0: none
bool bar_runs_itself = false;  // calls object_run on itself on entry
// Holds what the nested object_run in bar_enter returned: a field number, 1 in the test that uses
// it, where a finished run would give a leave code such as 32002.
int bar_self_run_result = 0;

void log(const std::string& what) {
  event_log().push_back(what);
}

// The routines from here on mostly append a line to the shared event log and let the object go on,
// so a test can compare the order of events as one list.
Next main_enter(Object*) {
  log("main_enter");
  return Next::stay;
}
Next highlight(Object* obj) {
  // The name is looked up through object_current when the routine runs, so an entry names the item
  // just reached: the position has already moved when on_highlight fires.
  log("highlight " + field_name_at(*obj, object_current(*obj)));
  return Next::stay;
}
// Runs as on_select of the first item. The form is processed inside this call, so "bar returned"
// is logged after all of the form's own events and before the menu regains control.
Next run_bar(Object*) {
  log("run_bar");
  Object* bar = object_find("bar1");
  fm_up(*bar);
  // The second argument is the field to start on. Starting on 0 logs from_focus; bar_enter passes
  // 1 instead, which logs to_focus.
  int code = object_run(*bar, 0);
  log("bar returned " + std::to_string(code));
  return Next::stay;
}
Next bar_enter(Object*) {
  log("bar_enter");
  Object* bar = object_find("bar1");
  if (bar_leave_code != 0) {
    // This only notes how the form is to be left. The form ends after the routine has returned,
    // and the code picks the closing event: leave_normal fires on_leave, leave_escape fires
    // on_esc.
    form_set_next(*bar, bar_leave_code);
  }
  if (bar_runs_itself) {
    // bar1 is already running here, so this call moves the focus to field 1 and returns at once.
    // It starts no second loop, and bar_enter is not fired again.
    bar_self_run_result = object_run(*bar, 1);
  }
  return Next::stay;
}
Next bar_esc(Object*) {
  log("bar_esc");
  return Next::stay;
}
Next bar_leave(Object*) {
  log("bar_leave");
  return Next::stay;
}
Next from_focus(Object*) {
  log("from_focus");
  return Next::stay;
}
Next to_focus(Object*) {
  log("to_focus");
  return Next::stay;
}
// Bound to F9 by the tests that need a third level: the menu runs bar1, and bar1 runs calc1 from
// this key routine.
Next run_calc(Object*) {
  log("run_calc");
  Object* calc = object_find("calc1");
  fm_up(*calc);
  object_run(*calc, 0);
  return Next::stay;
}
Next calc_enter(Object*) {
  log("calc_enter");
  return Next::stay;
}
Next calc_esc(Object*) {
  log("calc_esc");
  // Leaving a form does not take its window down, so this routine does it itself. Tests that leave
  // calc1 through calc_leave_now find it still displayed.
  object_down(*object_find("calc1"));
  return Next::stay;
}
// Ends calc1 from a key without Esc being pressed, so calc_leave is logged and calc_esc is not.
Next calc_leave_now(Object*) {
  form_set_next(*object_find("calc1"), leave_normal);
  return Next::stay;
}
Next calc_leave(Object*) {
  log("calc_leave");
  return Next::stay;
}
// Logs the key bar of the screen with the focus.
Next log_focused(Object*) {
  log("focused " + focused_keys()->bar_text());
  return Next::stay;
}
Next ends_object(Object*) {
  log("ends");
  // Next::leave ends the object that ran the routine, with leave_normal as the result of its run.
  return Next::leave;
}

// The names must match the on_ values in the screen text below. Routines that tests bind straight
// to keys, such as run_calc and calc_leave_now, need no row here.
const NamedRoutine routines[] = {
    {"main_enter", main_enter}, {"highlight", highlight},   {"run_bar", run_bar},
    {"bar_enter", bar_enter},   {"bar_esc", bar_esc},       {"bar_leave", bar_leave},
    {"from_focus", from_focus}, {"to_focus", to_focus},     {"calc_enter", calc_enter},
    {"calc_esc", calc_esc},     {"calc_leave", calc_leave}, {"", nullptr},
};

// The tests depend on the numbering of main1's items, which runs on across pages: 0 to 2 on the
// first page, grams_massb 3 and scicalc 4 on the second. The item scicalc has no on_highlight, so
// reaching it logs nothing. The leading blanks of "  grams" are there for the type-ahead test.
const char* screens = R"toml(
[[menu]]
name = "main1"
top = 0
left = 0
rows = 6
cols = 30
border = "single"
attr = 0x07
highlight = 0x70
help = "*MAIN"
on_enter = "main_enter"
  [[menu.text]]
  row = 0
  col = 1
  text = "Units"
  [[menu.item]]
  name = "meters_lenb"
  text = "meters"
  row = 1
  col = 1
  on_highlight = "highlight"
  on_select = "run_bar"
  [[menu.item]]
  name = "miles_lena"
  text = "miles (int)"
  row = 2
  col = 1
  on_highlight = "highlight"
  [[menu.item]]
  name = "mil_lena"
  text = "mil"
  row = 3
  col = 1
  on_highlight = "highlight"
  [[menu.item]]
  name = "grams_massb"
  text = "  grams"
  page = 1
  row = 1
  col = 1
  on_highlight = "highlight"
  [[menu.item]]
  name = "scicalc"
  text = "scientific"
  page = 1
  row = 2
  col = 1
  call = "calc1"

[[form]]
name = "bar1"
top = 20
left = 0
rows = 3
cols = 80
border = "single"
attr = 0x18
field_attr = 0x1F
on_enter = "bar_enter"
on_esc = "bar_esc"
on_leave = "bar_leave"
  [[form.field]]
  name = "from"
  row = 0
  col = 7
  width = 20
  on_focus = "from_focus"
  [[form.field]]
  name = "to"
  row = 0
  col = 40
  width = 20
  on_focus = "to_focus"

[[form]]
name = "calc1"
top = 8
left = 10
rows = 4
cols = 40
border = "double"
on_enter = "calc_enter"
on_esc = "calc_esc"
on_leave = "calc_leave"
  [[form.text]]
  row = 0
  col = 0
  text = "Value:"
  [[form.field]]
  name = "value"
  row = 0
  col = 8
  width = 12
  kind = "numeric"
  [[form.field]]
  name = "result"
  row = 1
  col = 8
  width = 20
  readonly = true
)toml";

class FormsScenarioTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // These switches are file-level variables and outlive a test object, so a value set by an
    // earlier test would change how bar1 behaves in the next one.
    bar_leave_code = 0;
    bar_runs_itself = false;
    bar_self_run_result = 0;
    DataLib& lib = open(screens);
    std::string error;
    // No item of main1 names bar1 in a call; run_bar looks it up by name while the menu runs, so
    // it must be loaded beforehand.
    ASSERT_NE(form_load("bar1", routines, nullptr, lib, &error), nullptr) << error;
    menu = dl_mnget("main1", routines, lib, &error);
    ASSERT_NE(menu, nullptr) << error;
  }
  // Gives a loaded object its key table. The name must belong to an object already loaded, because
  // the result of object_find is used without a check.
  static void give(std::string_view object, std::vector<KeyRow> rows) {
    object_set_keys(*object_find(object), KeyTable(std::move(rows)));
  }
  Object* menu = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(FormsScenarioTest, MenuRunsFormRunsFormEachLeftByEsc) {
  give("bar1", {{key::f9, "", run_calc}});
  // Enter selects the first item and runs bar1, F9 runs calc1, and the three Esc keys leave calc1,
  // bar1 and the menu in that order.
  term->push_keys({key::enter, key::f9, key::esc, key::esc, key::esc});
  EXPECT_EQ(menu_run(*menu, 0), leave_escape);
  // An object that regains control gets its entry and focus events again: bar_enter and from_focus
  // return after calc_esc, and main_enter with its highlight after the bar. The menu's own Esc
  // adds no entry, since main1 has no on_esc.
  EXPECT_EQ(event_log(),
            (Log{"main_enter", "highlight meters_lenb", "run_bar", "bar_enter", "from_focus",
                 "run_calc", "calc_enter", "calc_esc", "bar_enter", "from_focus", "bar_esc",
                 "bar returned 32002", "main_enter", "highlight meters_lenb"}));
  EXPECT_EQ(object_active(), nullptr);
  EXPECT_FALSE(object_displayed(*object_find("calc1")));  // calc_esc took it down
  // bar_esc only logs, so bar1 is left but stays on the screen.
  EXPECT_TRUE(object_displayed(*object_find("bar1")));
}

TEST_F(FormsScenarioTest, FormSetNextLeavesBeforeFieldEvents) {
  struct Case {
    int code;
    Log expected;
  };
  for (const Case& c : {Case{leave_normal, {"bar_enter", "bar_leave", "bar returned 32001"}},
                        Case{leave_escape, {"bar_enter", "bar_esc", "bar returned 32002"}}}) {
    event_log().clear();
    bar_leave_code = c.code;
    // The form leaves without reading a key, so the single Esc is the menu's.
    term->push_keys({key::enter, key::esc});
    menu_run(*menu, 0);
    // The log has eight entries. Dropping main_enter, the highlight and run_bar in front, and
    // main_enter with its highlight at the end, leaves the three of the bar. No from_focus among
    // them shows that the form ended before its first field gained the focus.
    Log between(event_log().begin() + 3, event_log().end() - 2);  // past main_enter..run_bar
    EXPECT_EQ(between, c.expected) << c.code;
    EXPECT_EQ(event_log().end()[-2], "main_enter");  // the menu regains control
  }
}

TEST_F(FormsScenarioTest, NestedFormLeftByFormSetNextFromAKey) {
  give("bar1", {{key::f9, "", run_calc}});
  give("calc1", {{key::f8, "", calc_leave_now}});
  term->push_keys({key::enter, key::f9, key::f8, key::esc, key::esc});
  menu_run(*menu, 0);
  Log expected{"run_calc", "calc_enter", "calc_leave", "bar_enter", "from_focus", "bar_esc"};
  // Entries 0 to 4 are main_enter, the highlight, run_bar, bar_enter and from_focus. The range
  // from 5 up to 11 takes the six that follow, ending with bar_esc.
  Log got(event_log().begin() + 5, event_log().begin() + 11);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(object_displayed(*object_find("calc1")));  // left, not taken down
}

TEST_F(FormsScenarioTest, ObjectRunOnTheRunningObjectOnlyMovesTheFocus) {
  bar_runs_itself = true;
  term->push_keys({key::enter, key::esc, key::esc});
  menu_run(*menu, 0);
  EXPECT_EQ(bar_self_run_result, 1);
  // The three entries after run_bar show a single bar_enter, hence no nested loop, and to_focus
  // without from_focus: the move took effect before the first focus event was fired.
  Log got(event_log().begin() + 3, event_log().begin() + 6);
  EXPECT_EQ(got, (Log{"bar_enter", "to_focus", "bar_esc"}));
  // The current field is kept after the form has been left.
  EXPECT_EQ(object_current(*object_find("bar1")), 1);
}

TEST_F(FormsScenarioTest, ItemCallRunsTheNamedObject) {
  // End goes to the last item, scicalc, on the second page. Enter then runs calc1 through the
  // item's call setting, with no routine of the test involved; one Esc leaves calc1 and the other
  // the menu.
  term->push_keys({key::end, key::enter, key::esc, key::esc});
  menu_run(*menu, 0);
  EXPECT_NE(std::find(event_log().begin(), event_log().end(), "calc_enter"), event_log().end());
}

TEST_F(FormsScenarioTest, RoutineSayingLeaveEndsTheObject) {
  give("main1", {{'q', "", ends_object}});
  // No Esc follows, so the run has to end through the return value of the routine alone.
  term->push_keys({'q'});
  EXPECT_EQ(menu_run(*menu, 0), leave_normal);
  EXPECT_EQ(event_log().back(), "ends");
}

TEST_F(FormsScenarioTest, AKeyGoesToTheTableOfTheObjectWithTheFocus) {
  give("main1", {{key::f7, "Menu", log_focused}, {key::f6, "", log_focused}});
  give("bar1", {{key::f7, "Bar", log_focused}, {key::f9, "", run_calc}});
  // The Esc row has a label and no routine: it shows in the bar text while Esc still leaves the
  // form. Rows with an empty label, such as F6 and F9 above, work but do not show.
  give("calc1", {{key::f7, "Calc", log_focused}, {key::esc, "Back"}});
  // F7 in the menu, in the bar it runs, in the calculator the bar runs, in
  // the bar again and, after F6, which only the menu binds, in the menu.
  term->push_keys({key::f7, key::enter, key::f7, key::f6, key::f9, key::f7, key::esc, key::f7,
                   key::esc, key::f6, key::esc});
  EXPECT_EQ(menu_run(*menu, 0), leave_escape);
  Log got;
  // Only the lines of log_focused matter here; the entry, focus and leaving events between them
  // are dropped.
  std::copy_if(event_log().begin(), event_log().end(), std::back_inserter(got),
               [](const std::string& e) { return e.starts_with("focused"); });
  EXPECT_EQ(got, (Log{"focused <F7> Menu", "focused <F7> Bar", "focused <F7> Calc  <Esc> Back",
                      "focused <F7> Bar", "focused <F7> Menu"}));
  EXPECT_EQ(term->tones().size(), 1u);  // F6 in the bar: the menu's keys are not the bar's
  // Once the outermost run has ended no object has the focus, so there is no key table to return.
  EXPECT_EQ(focused_keys(), nullptr);
}

TEST_F(FormsScenarioTest, KeyNobodyHandlesGetsTheErrorTone) {
  // The tone does not end the run: the menu goes on reading, and Esc leaves it.
  term->push_keys({key::f10, key::esc});
  menu_run(*menu, 0);
  ASSERT_EQ(term->tones().size(), 1u);
  EXPECT_EQ(term->tones()[0].hz, 125);
  EXPECT_EQ(term->tones()[0].ms, 100);
}

TEST_F(FormsScenarioTest, LastKeyCodeIsTheKeyThatRanTheRoutine) {
  // The lambda captures nothing, so the variable it writes must be static.
  static KeyCode seen = 0;
  give("main1", {{key::f4, "", [](Object*) {
                    seen = last_key_code();
                    return Next::stay;
                  }}});
  term->push_keys({key::f4, key::esc});
  menu_run(*menu, 0);
  EXPECT_EQ(seen, key::f4);
}

TEST_F(FormsScenarioTest, PagesTurnWithThePagingRoutines) {
  // The application's PgUp/PgDn: page_up + item_prev, page_down + item_next.
  static std::vector<int> positions;
  // A static vector keeps its contents when the test is repeated in the same process, so it is
  // emptied first.
  positions.clear();
  give("main1", {{key::pgdn, "",
                  [](Object* m) {
                    page_down(*m);
                    item_next(*m);
                    return Next::stay;
                  }},
                 {key::pgup, "",
                  [](Object* m) {
                    page_up(*m);
                    item_prev(*m);
                    return Next::stay;
                  }},
                 {key::f9, "", [](Object* m) {
                    positions.push_back(object_current(*m));
                    return Next::stay;
                  }}});
  term->push_keys(
      {key::down, key::pgdn, key::f9, key::pgup, key::f9, key::pgup, key::f9, key::esc});
  menu_run(*menu, 0);
  // Down makes the position 1. PgDn ends on 3, the first item of the second page; PgUp ends on 2,
  // the last item of the first page; the second PgUp stops at 0, since no page comes before.
  EXPECT_EQ(positions, (std::vector<int>{3, 2, 0}));
  // Every move fired the item's on_highlight (the last item has none).
  EXPECT_EQ(std::count(event_log().begin(), event_log().end(), "highlight grams_massb"), 1);
}

TEST_F(FormsScenarioTest, MenuDrawsHighlightAndPageInBottomBorder) {
  term->push_keys({key::down, key::esc});
  menu_run(*menu, 0);
  // After the run the menu stays on the screen as last drawn.
  EXPECT_EQ(row(1).substr(0, 8), "\xB3 Units ");
  // The border takes one row and one column, so menu row 2, column 1 is screen row 3, column 2.
  EXPECT_EQ(row(3).substr(2, 11), "miles (int)");
  EXPECT_EQ(term->attr_at(3, 2), 0x70);  // the highlighted item
  EXPECT_EQ(term->attr_at(2, 2), 0x07);
  // The label stands in the bottom border, row 5 of a six-row window. It counts pages from 1,
  // while the page setting in the screen text counts from 0.
  EXPECT_NE(row(5).find("Page 1 of 2"), std::string::npos);
}

// A menu is laid out again in columns only for groups that hold its items:
// then every group sits under its heading and one page holds them all, the
// page label gone; the highlighted item stays the one highlighted.
TEST_F(FormsScenarioTest, AMenuIsLaidOutAgainInColumnsForGroupsOfItsItems) {
  const std::vector<MenuGroup> groups{{"Units", 3}, {"Mass", 2}};
  EXPECT_FALSE(menu_laid_out_in_columns(*menu, groups));  // the file places them otherwise
  // The group sizes must add up to the number of items. Four of five are covered here, so the call
  // is refused and the window keeps its six rows.
  EXPECT_FALSE(menu_lay_out_in_columns(*menu, {{"Units", 4}}, 0, 0, 12, 60));
  EXPECT_EQ(window_rows(object_window(*menu)), 6);
  // Twelve rows with a border leave ten for text. Units takes text rows 0 to 3 and row 4 stays
  // blank; Mass goes to row 5 and "  grams" to row 6, which are screen rows 6 and 7.
  ASSERT_TRUE(menu_lay_out_in_columns(*menu, groups, 0, 0, 12, 60));
  EXPECT_TRUE(menu_laid_out_in_columns(*menu, groups));
  term->push_keys({key::down, key::down, key::down, key::esc});
  menu_run(*menu, 0);
  EXPECT_EQ(object_current(*menu), 3);
  EXPECT_EQ(row(6).substr(0, 7), "\xB3 Mass ");
  EXPECT_EQ(row(7).substr(4, 7), "  grams");
  EXPECT_EQ(term->attr_at(7, 4), 0x70);
  EXPECT_EQ(row(11).find("Page"), std::string::npos);
}

TEST_F(FormsScenarioTest, TypeAheadFindsItemsAndPausesStartANewSearch) {
  // The "m" alone finds "meters", which is already current, so no highlight is logged; the "i"
  // then makes the search "mi" and moves to "miles (int)".
  term->push_text("mi");  // the first that starts with "mi"
  term->push_text("l");   // "mil" matches exactly, though "miles" comes first
  term->push_text("G");   // continues nothing: a new search, case and indent ignored
  term->push_pause(1000);
  term->push_text("i");  // after a pause: "i" alone, which finds nothing
  term->push_text("m");
  term->push_key(key::home);
  term->push_text("e");  // another key came between: "e" alone, nothing
  term->push_text("mi");
  // Together with the pause of 1000 above, this fixes the limit: 999 continues the search, 1000
  // starts a new one.
  term->push_pause(999);
  term->push_text("l");  // within the second: still one search
  term->push_key(key::esc);
  menu_run(*menu, 0);
  // The first two entries, main_enter and the highlight on entry, come before any typing.
  Log got(event_log().begin() + 2, event_log().end());
  EXPECT_EQ(got, (Log{"highlight miles_lena", "highlight mil_lena", "highlight grams_massb",
                      "highlight meters_lenb", "highlight miles_lena", "highlight mil_lena"}));
  // One tone is for the lone "i" and one for the lone "e". A letter that fails to continue a
  // search but starts a new one, like the "G", gives none.
  EXPECT_EQ(term->tones().size(), 2u);
}

TEST_F(FormsScenarioTest, FieldEditingAndMovingBetweenFields) {
  Object& bar = *object_find("bar1");
  static std::string seen;
  give("bar1", {{key::f9, "", [](Object* f) {
                   seen = field_get_text(*field_at(*f, 0)) + "|" + field_get_text(*field_at(*f, 1));
                   return Next::stay;
                 }}});
  term->push_text("meters");
  // Typing inserts. "meters" becomes "kmeters", Del makes it "keters" and Backspace "keter"; two
  // steps left, X gives "ketXer". Coming back with Shift-Tab puts the cursor at the end of the
  // text, so Z is appended and not inserted after the X.
  term->push_keys({key::home, 'k', key::del, key::end, key::backspace, key::left, key::left, 'X',
                   key::tab, 'a', 'b', key::shift_tab, 'Z', key::f9, key::esc});
  object_run(bar, 0);
  EXPECT_EQ(seen, "ketXerZ|ab");
  // The cursor stands at the edit position of the current field.
  EXPECT_EQ(term->cursor().row, 21);
  // The border, the field's column and the edit position add up: 1 + 7 + 7 = 15, the position
  // being behind the seven letters of "ketXerZ".
  EXPECT_EQ(term->cursor().col, 1 + 7 + 7);
}

TEST_F(FormsScenarioTest, ReadonlyFieldsAreSkippedAndFullFieldsRefuseTyping) {
  Object& calc = *object_find("calc1");
  static int pos_after_tab = -1;
  give("calc1", {{key::f9, "", [](Object* f) {
                    pos_after_tab = object_current(*f);
                    return Next::stay;
                  }}});
  term->push_text("1234567890123");  // one more than the width
  term->push_keys({key::tab, key::f9, key::esc});
  object_run(calc, 0);
  // Field 1 is readonly and there is no other, so Tab comes round to field 0. It does so without a
  // tone: the one counted below is for the thirteenth digit.
  EXPECT_EQ(pos_after_tab, 0);
  EXPECT_EQ(field_get_text(*field_at(calc, 0)), "123456789012");
  EXPECT_EQ(term->tones().size(), 1u);
}

TEST_F(FormsScenarioTest, NumericFieldRefusesLettersWithAMessage) {
  Object& calc = *object_find("calc1");
  static std::string message_row;
  // This only queues the keys. Nothing is read before object_run, so binding F9 afterwards is
  // still in time.
  term->push_text("1a");
  give("calc1", {{key::f9, "", [](Object*) {
                    // The message for the refused "a" is still standing when the routine of F9
                    // runs, which makes it possible to record it here.
                    message_row = dynamic_cast<MemoryTerminal&>(terminal()).row_text(24);
                    return Next::stay;
                  }}});
  term->push_keys({key::f9});
  term->push_text("2");
  term->push_keys({key::esc});
  object_run(calc, 0);
  EXPECT_EQ(field_get_text(*field_at(calc, 0)), "12");
  EXPECT_EQ(term->tones().size(), 1u);
  EXPECT_NE(message_row.find("Not a number"), std::string::npos);
  EXPECT_EQ(row(24).find("Not a number"), std::string::npos);  // gone at the next key
}

TEST_F(FormsScenarioTest, NumericReadings) {
  struct Case {
    const char* typed;
    double value;
  };
  // The whole text must be a number, or the value is 0: "1-2" is not read as 1. A number too small
  // for a double gives the smallest positive one and not 0. The row "-0" says nothing about the
  // sign, as -0.0 compares equal to 0.0.
  const Case cases[] = {
      {"1", 1.0},
      {"-2.5", -2.5},
      {"+3", 3.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {".5", 0.5},
      {"5.", 5.0},
      {"", 0.0},
      {"-", 0.0},
      {"1e", 0.0},
      {"1-2", 0.0},
      {"1..2", 0.0},
      {"++1", 0.0},
      {"-0", 0.0},
      {"1e-999", 4.9406564584124654e-324},
      {"12345678e3", 12345678e3},
      {"+-1", 0.0},
      {"-+1", 0.0},
      {"+.5", 0.5},
      {"-.5e1", -5.0},
  };
  Object& calc = *object_find("calc1");
  Field& value = *field_at(calc, 0);
  for (const Case& c : cases) {
    // The same field serves all the cases and keeps its text between runs, so the previous number
    // has to go before the next is typed.
    field_clear(value);
    term->push_text(c.typed);
    term->push_key(key::esc);
    object_run(calc, 0);
    EXPECT_EQ(field_get_text(value), c.typed);
    EXPECT_EQ(field_get_value(value), c.value) << '"' << c.typed << '"';
  }
  // Too large a number reads as infinity with its sign, in contrast to malformed text, which reads
  // as 0.
  field_set_text(value, "1e999");
  EXPECT_TRUE(std::isinf(field_get_value(value)));
  field_set_text(value, "-1e999");
  EXPECT_LT(field_get_value(value), 0.0);
  // field_set_text puts in what typing would refuse, such as letters. Blanks around a number are
  // ignored, but a blank inside it, a comma, hexadecimal digits and the words for infinity and
  // not-a-number give 0.
  for (const char* text : {"  42  ", "inf", "nan", "0x10", "1,5", "4 2"}) {
    field_set_text(value, text);
    EXPECT_EQ(field_get_value(value), std::string(text) == "  42  " ? 42.0 : 0.0) << text;
  }
}

TEST_F(FormsScenarioTest, FieldTextIsCutToWidthAndTrimmed) {
  Object& calc = *object_find("calc1");
  Field& value = *field_at(calc, 0);
  field_set_text(value, "12345678901234567");
  EXPECT_EQ(field_get_text(value), "123456789012");
  field_set_text(value, " 5   ");
  // Blanks at the end are dropped, those at the start are kept.
  EXPECT_EQ(field_get_text(value), " 5");
  EXPECT_EQ(field_find(calc, "result"), field_at(calc, 1));
  EXPECT_EQ(field_find(calc, "nothing"), nullptr);
  // calc1 has two fields, so 2 is just past the end. A number out of range gives null from
  // field_at and an empty name from field_name_at, not an error.
  EXPECT_EQ(field_at(calc, 2), nullptr);
  EXPECT_EQ(field_name_at(calc, 1), "result");
  EXPECT_EQ(field_name_at(calc, -1), "");
  EXPECT_EQ(field_get_text(*field_at(*menu, 1)), "miles (int)");
}

TEST_F(FormsScenarioTest, ObjectDownTakesDownWhatItCalled) {
  give("bar1", {{key::f9, "", run_calc}});
  give("calc1", {{key::f8, "", calc_leave_now}});
  term->push_keys({key::enter, key::f9, key::f8});
  term->push_keys({key::esc, key::esc});
  menu_run(*menu, 0);
  Object& bar = *object_find("bar1");
  Object& calc = *object_find("calc1");
  // calc1 was left by calc_leave_now and so is still up although its run has ended. Without this
  // the last check would prove nothing.
  ASSERT_TRUE(object_displayed(calc));
  object_down(bar);
  EXPECT_FALSE(object_displayed(bar));
  EXPECT_FALSE(object_displayed(calc));
}

TEST_F(FormsScenarioTest, FreeingTheRunningObjectWaitsUntilItIsLeft) {
  give("main1", {{key::f9, "", [](Object* m) {
                    // The object is freed from inside its own loop. It must stay usable until that
                    // loop ends, because Down and Esc are still to be handled by it.
                    object_free(m);
                    return Next::stay;
                  }}});
  term->push_keys({key::f9, key::down, key::esc});
  menu_run(*menu, 0);
  // The menu is gone after the run and the fixture's pointer to it is dangling, so the check goes
  // by name.
  EXPECT_EQ(object_find("main1"), nullptr);
}

}  // namespace
}  // namespace scr::testing

namespace scr::testing {
namespace {

using ColumnsTest = FormsTest;

TEST_F(ColumnsTest, LeftAndRightMoveBetweenColumnsOnTheRow) {
  DataLib& lib = open(R"toml(
[[menu]]
name = "cols"
rows = 4
cols = 30
  [[menu.item]]
  name = "a"
  row = 0
  col = 0
  [[menu.item]]
  name = "b"
  row = 1
  col = 0
  [[menu.item]]
  name = "c"
  row = 0
  col = 10
  [[menu.item]]
  name = "d"
  row = 1
  col = 10
  [[menu.item]]
  name = "e"
  row = 3
  col = 20
)toml");
  const NamedRoutine none[] = {{"", nullptr}};
  Object* menu = dl_mnget("cols", none, lib);
  ASSERT_NE(menu, nullptr);
  static std::vector<int> positions;
  positions.clear();
  object_set_keys(*menu, KeyTable({{key::f9, "", [](Object* m) {
                                      positions.push_back(object_current(*m));
                                      return Next::stay;
                                    }}}));
  term->push_keys({key::right, key::f9, key::left, key::f9, key::down, key::right, key::f9,
                   key::right, key::f9, key::right, key::f9, key::esc});
  menu_run(*menu, 0);
  // Right goes from a to c on row 0, and Left goes back. Down and Right reach d on row 1. The next
  // column has nothing on that row, so Right takes e on row 3; a further Right stays there,
  // without a tone.
  EXPECT_EQ(positions, (std::vector<int>{2, 0, 3, 4, 4}));
  EXPECT_TRUE(term->tones().empty());
}

}  // namespace
}  // namespace scr::testing

namespace scr::testing {
namespace {

using FocusLoopTest = FormsTest;

// Moving the focus to a field fires its on_focus, which is this routine again, so the loop must
// put a bound on how often it fires the event.
Next refocus(Object* form) {
  event_log().emplace_back("refocus");
  object_run(*form, 0);  // the running form: the focus "moves" again
  return Next::stay;
}

TEST_F(FocusLoopTest, AFocusRoutineThatRefocusesDoesNotSpinForEver) {
  DataLib& lib = open(R"toml(
[[form]]
name = "f"
rows = 1
cols = 20
  [[form.field]]
  name = "a"
  row = 0
  col = 0
  width = 5
  on_focus = "refocus"
)toml");
  const NamedRoutine table[] = {{"refocus", refocus}};
  Object* form = form_load("f", table, nullptr, lib);
  ASSERT_NE(form, nullptr);
  term->push_keys({'x', key::esc});
  object_run(*form, 0);
  // The exact number of repeats is left open; what counts is that it is bounded and that the form
  // then gets to its keys, as the typed "x" below shows.
  EXPECT_LE(event_log().size(), 100u);
  EXPECT_EQ(field_get_text(*field_at(*form, 0)), "x");
}

// A locked field takes the focus (its focus routine runs, Tab reaches it)
// and its cursor moves, but typing over it, Backspace and Del are refused
// with the error tone; a routine may still set its text.
using LockedFieldTest = FormsTest;

Next note_focus(Object* form) {
  event_log().push_back("focus " + field_name_at(*form, object_current(*form)));
  return Next::stay;
}

TEST_F(LockedFieldTest, TakesTheFocusButRefusesEditing) {
  DataLib& lib = open(R"toml(
[[form]]
name = "f"
top = 0
left = 0
rows = 1
cols = 40
  [[form.field]]
  name = "open"
  row = 0
  col = 0
  width = 10
  on_focus = "note_focus"
  [[form.field]]
  name = "unit"
  row = 0
  col = 20
  width = 10
  locked = true
  on_focus = "note_focus"
)toml");
  const NamedRoutine table[] = {{"note_focus", note_focus}};
  Object* form = form_load("f", table, nullptr, lib);
  ASSERT_NE(form, nullptr);
  Field& unit = *field_at(*form, 1);
  // The lock holds for the keyboard only; setting the text from code works.
  field_set_text(unit, "meters");
  static int cursor_col = -1;
  object_set_keys(*form, KeyTable({{key::f9, "", [](Object*) {
                                      cursor_col =
                                          dynamic_cast<MemoryTerminal&>(terminal()).cursor().col;
                                      return Next::stay;
                                    }}}));
  // Del is tried again after Home, where a letter is under the cursor for certain, and the blank
  // because it is a typed character like any other. The "y" shows that the lock does not reach the
  // other field.
  term->push_keys({key::tab, 'x', key::backspace, key::del, key::home, key::del, ' ', key::right,
                   key::right, key::f9, key::shift_tab, 'y', key::esc});
  object_run(*form, 0);
  EXPECT_EQ(event_log(), (std::vector<std::string>{"focus open", "focus unit", "focus open"}));
  EXPECT_EQ(field_get_text(unit), "meters");
  EXPECT_EQ(field_get_text(*field_at(*form, 0)), "y");
  EXPECT_EQ(term->tones().size(), 5u);  // x, Backspace, Del, Del at Home, blank
  EXPECT_EQ(cursor_col, 20 + 2);        // Home, then Right twice
}

TEST_F(LockedFieldTest, LockedMustBeTrueOrFalse) {
  const std::string path = write_file("bad.toml", R"toml(
[[form]]
name = "f"
rows = 1
cols = 40
  [[form.field]]
  name = "unit"
  row = 0
  col = 0
  width = 10
  locked = "yes"
)toml");
  std::string error;
  // The wrong type, a string for a boolean, is reported when the file is opened, before any form
  // is loaded from it. The message has to name both the field and the setting.
  EXPECT_FALSE(dl_open(path, &error));
  EXPECT_NE(error.find("field \"unit\""), std::string::npos) << error;
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
}

}  // namespace
}  // namespace scr::testing
