// Choice lists (picked, left, empty, type-ahead) and the help window
// (chains, context help, the F4 box swap).

#include "screen/help/choice_list.h"
#include "screen/help/help.h"
#include "screen/text/memfile.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"
#include "support/forms_fixture.h"

namespace scr::testing {
namespace {

// The field "to" has no help of its own and names a choice list that the test's list file does not
// hold; item "b" has no help either. They serve the cases that fall back or find nothing.
const char* screens = R"toml(
[[form]]
name = "bar1"
top = 2
left = 0
rows = 3
cols = 60
border = "single"
attr = 0x18
help = "*BAR HELP"
  [[form.field]]
  name = "from"
  row = 0
  col = 1
  width = 6
  help = "*FROM HELP"
  choices = "*PREFIXES"
  [[form.field]]
  name = "to"
  row = 0
  col = 20
  width = 10
  choices = "*NONE"

[[menu]]
name = "main1"
rows = 6
cols = 20
help = "*MENU HELP"
  [[menu.item]]
  name = "a"
  row = 0
  col = 0
  help = "*A HELP"
  [[menu.item]]
  name = "b"
  row = 1
  col = 0
)toml";

const NamedRoutine no_routines[] = {{"", nullptr}};

class ChoiceListTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    lists = mf_create(20, 20);
    // The count of six takes in the two topic lines and the four entries. The file has CR LF line
    // ends, and the entries are later compared without a CR.
    ASSERT_EQ(mf_rd(*lists, write_file("clist.dat",
                                       "*PREFIXES\r\nkilo    10^3\r\nmega    10^6\r\n"
                                       "micro   10^-6\r\nmilli   10^-3\r\n*EMPTY\r\n")),
              6);
    DataLib& lib = open(screens);
    std::string error;
    bar = form_load("bar1", no_routines, lists.get(), lib, &error);
    ASSERT_NE(bar, nullptr) << error;
    // F2 opens the list because of this row; a test that sets another table for the form has to
    // bind it again.
    object_set_keys(*bar, KeyTable({{key::f2, "Prefix List", lib_choice_list}}));
    form_template_set_attr(0x18);
  }
  Field& from() { return *field_at(*bar, 0); }
  std::unique_ptr<MemFile> lists;
  Object* bar = nullptr;
};

TEST_F(ChoiceListTest, EnterWritesTheEntryCutToTheFieldWidth) {
  static std::string screen_row;
  static std::uint8_t list_attr = 0;
  static std::string focused_bar;
  object_set_list_keys(*bar, KeyTable({{key::f9, "Look", [](Object*) {
                                          auto& t = dynamic_cast<MemoryTerminal&>(terminal());
                                          // The field is on screen row 3. The list's border takes
                                          // row 4, "kilo" row 5 and "mega", the current entry, row
                                          // 6.
                                          screen_row = t.row_text(6);
                                          list_attr = t.attr_at(6, 3);
                                          focused_bar = focused_keys()->bar_text();
                                          return Next::stay;
                                        }}}));
  term->push_keys({key::f2, key::down, key::f9, key::enter, key::esc});
  object_run(*bar, 0);
  EXPECT_EQ(focused_bar, "<F9> Look");        // the list's keys, not the form's
  EXPECT_EQ(field_get_text(from()), "mega");  // "mega  " cut to 6, blanks trimmed
  EXPECT_EQ(choice_current(from()), 1);
  // The list pops up below the field, in the template's attribute; the
  // current entry stands out.
  EXPECT_EQ(screen_row.substr(2, 15), "\xB3mega    10^6 \xB3");
  // The template's attribute 0x18 with its two halves exchanged.
  EXPECT_EQ(list_attr, 0x81);
  EXPECT_FALSE(window_displayed(*field_list_window(from())));
}

TEST_F(ChoiceListTest, EnterRunsTheBoundRoutineThenTheListCloses) {
  static std::string picked;
  static int position = -1;
  // The routine receives the form, not the list. The list still stands on the picked entry while
  // it runs, so choice_get and choice_current tell what was picked.
  object_set_list_keys(*bar, KeyTable({{key::enter, "", [](Object* form) {
                                          Field& f = *field_at(*form, object_current(*form));
                                          picked = choice_get(f);
                                          position = choice_current(f);
                                          field_clear(f);
                                          field_set_text(f, "kilometers");
                                          return Next::stay;
                                        }}}));
  term->push_keys({key::f2, key::end, key::enter, key::esc});
  object_run(*bar, 0);
  EXPECT_EQ(picked, "milli   10^-3");
  EXPECT_EQ(position, 3);
  // The routine's text stays, cut to six characters: with Enter bound, the list does not write its
  // own entry, which would have been "milli".
  EXPECT_EQ(field_get_text(from()), "kilome");
}

TEST_F(ChoiceListTest, EscLeavesTheFieldAndTheListPositionUnchanged) {
  field_set_text(from(), "x");
  // The first Esc closes the list and the second leaves the form.
  term->push_keys({key::f2, key::down, key::down, key::esc, key::esc});
  object_run(*bar, 0);
  EXPECT_EQ(field_get_text(from()), "x");
  // The two steps down are undone, so the position is that of the last pick and not of the last
  // look.
  EXPECT_EQ(choice_current(from()), 0);
  EXPECT_TRUE(term->tones().empty());
}

TEST_F(ChoiceListTest, TypeAheadInTheList) {
  term->push_keys({key::f2});
  term->push_text("mi");
  term->push_keys({key::enter, key::esc});
  object_run(*bar, 0);
  // Both "micro" and "milli" start with "mi"; the first in the list wins.
  EXPECT_EQ(field_get_text(from()), "micro");
}

TEST_F(ChoiceListTest, EmptyListSaysSoWithTheTone) {
  static std::string message_row;
  object_set_keys(*bar, KeyTable({{key::f2, "", lib_choice_list},
                                  {key::f9, "", [](Object*) {
                                     message_row =
                                         dynamic_cast<MemoryTerminal&>(terminal()).row_text(24);
                                     return Next::stay;
                                   }}}));
  // F9 reaches the form's own table right after F2, which shows that no list opened for the field
  // "to".
  term->push_keys({key::tab, key::f2, key::f9, key::esc});
  object_run(*bar, 0);
  EXPECT_EQ(message_row.substr(0, 20), "No choices available");
  ASSERT_EQ(term->tones().size(), 1u);
  EXPECT_EQ(term->tones()[0].hz, 125);
}

// Builds on the choice list fixture, so the form bar1 and its library are open and the menu is
// taken from the same library.
class HelpWindowTest : public ChoiceListTest {
 protected:
  void SetUp() override {
    ChoiceListTest::SetUp();
    std::string path = write_file("help.dat",
                                  "*MENU HELP\nThe main menu.\n*A HELP\nItem a.\n*BAR HELP\n"
                                  "The unit bar.\n*FROM HELP\nFrom line 1\nFrom line 2\n");
    help_text = help_load(path, 20);
    ASSERT_TRUE(help_text);
    menu = dl_mnget("main1", no_routines, *lib_handle);
    ASSERT_NE(menu, nullptr);
    // The first table is for the box that help starts with, the second for the box that F4 swaps
    // to.
    help_set_keys(keys_with({}), keys_with({}));
  }
  // Help's keys: F9 records the screen while help waits for its key.
  static KeyTable keys_with(std::vector<KeyRow> rows) {
    // Help keeps the terminal until it is closed, so its screen has to be recorded from a key
    // routine that runs while it waits.
    rows.push_back({key::f9, "", [](Object*) {
                      screens_seen().push_back(
                          dynamic_cast<MemoryTerminal&>(terminal()).to_string());
                      return Next::stay;
                    }});
    return KeyTable(std::move(rows));
  }
  static std::vector<std::string>& screens_seen() {
    static std::vector<std::string> s;
    return s;
  }
  void TearDown() override {
    // The recorded screens are static and would otherwise be found by the next test at the same
    // indexes.
    screens_seen().clear();
    ChoiceListTest::TearDown();
  }
  bool seen(const std::string& text, std::size_t i = 0) const {
    // An index with no recorded screen gives false, so a key that was never handled fails the
    // check and does not read past the end.
    return i < screens_seen().size() && screens_seen()[i].find(text) != std::string::npos;
  }
  std::unique_ptr<MemFile> help_text;
  Object* menu = nullptr;
};

TEST_F(HelpWindowTest, ChainFindsTheFirstKnownTopic) {
  HelpRequest last{"*MENU HELP"};
  HelpRequest missing{"*NO SUCH", &last};
  term->push_keys({key::f9, key::esc});
  help_show(missing);
  EXPECT_TRUE(seen("The main menu."));
  // An unknown topic is no error as long as a later one in the chain is known; the tone comes when
  // the chain runs out.
  EXPECT_TRUE(term->tones().empty());
  refresh();
  EXPECT_EQ(term->row_text(12).find("The main menu."), std::string::npos);  // screen restored

  HelpRequest none{"*NO SUCH"};
  help_show(none);
  EXPECT_EQ(term->tones().size(), 1u);
  EXPECT_EQ(term->keys_left(), 0u);  // nothing shown, no key read
}

TEST_F(HelpWindowTest, ContextHelpTakesTheFieldOrItemTopicThenTheObjects) {
  // F1 is the library's context help in every form and menu from the start.
  term->push_keys({key::f1, key::f9, key::esc, key::tab, key::f1, key::f9, key::esc, key::esc});
  object_run(*bar, 0);
  EXPECT_TRUE(seen("From line 2", 0));
  EXPECT_TRUE(seen("The unit bar.", 1));  // the "to" field has no topic

  // The screens of the form go first, so that the indexes below count from 0 again.
  screens_seen().clear();
  // Enter closes help as well as Esc does. It is not passed on to the menu item.
  term->push_keys({key::f1, key::f9, key::esc, key::down, key::f1, key::f9, key::enter, key::esc});
  menu_run(*menu, 0);
  EXPECT_TRUE(seen("Item a.", 0));
  EXPECT_TRUE(seen("The main menu.", 1));
}

TEST_F(HelpWindowTest, HelpIsModalAndPlainBeforeItIsConfigured) {
  help_set_keys(keys_with({{key::f2, "", lib_context_help}}),
                keys_with({{key::f2, "", lib_context_help}}));
  // F1 opens help, "x" and F2 are refused there, F9 records the window, Enter closes it and Esc
  // leaves the form.
  term->push_keys({key::f1, 'x', key::f2, key::f9, key::enter, key::esc});
  object_run(*bar, 0);
  EXPECT_TRUE(seen(" Help "));
  EXPECT_EQ(term->tones().size(), 2u);    // 'x' is no key of help; no help within help
  EXPECT_EQ(field_get_text(from()), "");  // and it did not reach the field
}

TEST_F(HelpWindowTest, F4SwapsTheBoxesForTheRestOfTheRun) {
  Window& w = help_window();
  window_set_title(w, " H E L P   S Y S T E M ", TitlePos::top_center, 0x18);
  // The boxes are given as top, left, rows and columns. A centred box of 73 columns on a screen of
  // 80 starts at column 3.
  help_set_boxes({4, centred, 10, 73}, {1, centred, 22, 73});
  HelpRequest topic{"*MENU HELP"};
  static std::vector<int> rows;
  static std::vector<std::string> bars;
  rows.clear();
  bars.clear();
  const Routine look = [](Object*) {
    rows.push_back(window_rows(help_window()));
    bars.push_back(focused_keys()->bar_text());
    return Next::stay;
  };
  // The label says which way F4 goes; the keys are the box's.
  help_set_keys(KeyTable({{key::f4, "Larger Box"}, {key::f8, "", look}}),
                KeyTable({{key::f4, "Smaller Box"}, {key::f8, "", look}}));
  term->push_keys({key::f8, key::f4, key::f8, key::esc});
  help_show(topic);
  term->push_keys({key::f8, key::f4, key::f8, key::esc});
  help_show(topic);
  term->push_keys({key::f8, key::esc});
  help_show(topic);
  // The swap outlives the window: the first call goes from 10 to 22, the second starts with 22 and
  // goes back to 10, and the third finds 10.
  EXPECT_EQ(rows, (std::vector<int>{10, 22, 22, 10, 10}));
  EXPECT_EQ(bars,
            (std::vector<std::string>{"<F4> Larger Box", "<F4> Smaller Box", "<F4> Smaller Box",
                                      "<F4> Larger Box", "<F4> Larger Box"}));
  EXPECT_EQ(window_top(w), 4);
  EXPECT_EQ(window_left(w), 3);
}

TEST_F(HelpWindowTest, CursorKeysScroll) {
  // The border takes two of the three rows, so one line is seen at a time and each step of
  // scrolling changes what is recorded.
  help_set_boxes({0, 0, 3, 20}, {0, 0, 3, 20});  // one text row
  HelpRequest topic{"*FROM HELP"};
  term->push_keys({key::f9, key::down, key::f9, key::down, key::f9, key::up, key::f9, key::esc});
  help_show(topic);
  EXPECT_TRUE(seen("From line 1", 0));
  EXPECT_TRUE(seen("From line 2", 1));
  EXPECT_TRUE(seen("From line 2", 2));  // no further than the last line
  EXPECT_TRUE(seen("From line 1", 3));
}

TEST_F(HelpWindowTest, NoHelpTextMeansTheToneOnly) {
  // SetUp has loaded a text that holds this topic. After the failed load there is no help text at
  // all: the earlier one is not kept in use.
  EXPECT_FALSE(help_load((dir / "missing.dat").string(), 0));
  HelpRequest topic{"*MENU HELP"};
  help_show(topic);
  EXPECT_EQ(term->tones().size(), 1u);
}

}  // namespace
}  // namespace scr::testing
