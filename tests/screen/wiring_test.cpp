// The unit menu, unit bar and value form wired as the program wires them,
// with stand-ins for its routines: the order of events and key bindings
// the program's routines rely on.

#include "screen/keytable.h"
#include "tests/screen/forms_fixture.h"

namespace scr::testing {
namespace {

bool compatible = true;  // whether the TO pick suits the FROM unit

void log(const std::string& what) {
  event_log().push_back(what);
}
Object& obj(const char* name) {
  return *object_find(name);
}

int open_calc(Object*) {
  log("open_calc");
  fm_up(obj("calc1"));
  object_run(obj("calc1"), 0);
  return 1;
}
int set_key_main(Object*) {
  log("set_key_main");
  form_keys().bind(key::enter, lib_select_item);
  return 1;
}
int set_key_mbar(Object*) {
  log("set_key_mbar");
  form_keys().bind(key::enter, open_calc);
  return 1;
}
int reset_key_mbar(Object*) {
  log("reset_key_mbar");
  form_keys().bind(key::enter, [](Object*) {
    log("get_input");
    return 1;
  });
  return 1;
}
int getmsgbar(Object*) {
  log("getmsgbar");
  fm_up(obj("msgbar1"));
  object_run(obj("msgbar1"), 0);
  return -1;
}
int redisplay(Object*) {
  log("redisplay " + std::to_string(last_key_code()));
  return -1;
}
int putunitname(Object*) {
  Object& bar = obj("msgbar1");
  log("putunitname " + std::to_string(last_key_code()));
  if (last_key_code() == key::enter) {
    Object& menu = obj("mainmen1");
    std::string unit = field_get_text(*field_at(menu, object_current(menu)));
    field_set_text(*field_at(bar, field_get_text(*field_at(bar, 0)).empty() ? 0 : 1), unit);
  }
  if (field_get_text(*field_at(bar, 1)).empty()) {
    form_set_next(bar, leave_normal);
    return -1;
  }
  if (!compatible) {
    field_clear(*field_at(bar, 1));
    form_set_next(bar, leave_escape);
    redisplay(&bar);
    return -1;
  }
  object_run(bar, 0);
  return -1;
}
int clear_calc(Object*) {
  log("clear_calc");
  object_down(obj("calc1"));
  return -1;
}

const NamedRoutine routines[] = {
    {"getmsgbar", getmsgbar},       {"putunitname", putunitname},
    {"redisplay", redisplay},       {"set_key_main", set_key_main},
    {"set_key_mbar", set_key_mbar}, {"reset_key_mbar", reset_key_mbar},
    {"clear_calc", clear_calc},     {"", nullptr},
};

const char* screens = R"toml(
[[menu]]
name = "mainmen1"
rows = 5
cols = 30
on_enter = "set_key_main"
  [[menu.item]]
  name = "meters_lenb"
  text = "meters"
  row = 0
  col = 0
  on_select = "getmsgbar"
  [[menu.item]]
  name = "miles_lena"
  text = "miles"
  row = 1
  col = 0
  on_select = "getmsgbar"

[[form]]
name = "msgbar1"
top = 22
left = 0
rows = 1
cols = 80
on_enter = "putunitname"
on_esc = "redisplay"
  [[form.field]]
  name = "from"
  row = 0
  col = 0
  width = 20
  on_focus = "set_key_mbar"
  [[form.field]]
  name = "to"
  row = 0
  col = 30
  width = 20
  on_focus = "set_key_mbar"

[[form]]
name = "calc1"
top = 15
left = 0
rows = 1
cols = 40
on_enter = "reset_key_mbar"
on_esc = "clear_calc"
  [[form.field]]
  name = "value"
  row = 0
  col = 0
  width = 10
  kind = "numeric"
)toml";

class WiringTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    compatible = true;
    DataLib& lib = open(screens);
    ASSERT_NE(form_load("msgbar1", routines, nullptr, lib), nullptr);
    ASSERT_NE(form_load("calc1", routines, nullptr, lib), nullptr);
    ASSERT_NE(dl_mnget("mainmen1", routines, lib), nullptr);
  }
  std::string field(int pos) { return field_get_text(*field_at(obj("msgbar1"), pos)); }
};

using Log = std::vector<std::string>;

TEST_F(WiringTest, TheMainRoad) {
  term->push_keys({key::enter, key::down, key::enter});      // FROM meters, TO miles
  term->push_keys({key::enter, '1', key::enter, key::esc});  // the value form
  term->push_keys({key::esc, key::esc});                     // clear units, leave the menu
  menu_run(obj("mainmen1"), 0);
  EXPECT_EQ(event_log(), (Log{"set_key_main",
                              // FROM: the bar is left at once, the menu regains control
                              "getmsgbar", "putunitname 13", "set_key_main",
                              // TO: object_run on the running bar only moves its focus
                              "getmsgbar", "putunitname 13", "set_key_mbar",
                              // Enter means open_calc now; the value form binds get_input
                              "open_calc", "reset_key_mbar", "get_input",
                              // Esc leaves the value form; the bar regains control
                              "clear_calc", "putunitname 27", "set_key_mbar",
                              // Esc in the bar; the menu regains control
                              "redisplay 27", "set_key_main"}));
  EXPECT_EQ(field(0), "meters");
  EXPECT_EQ(field(1), "miles");
  EXPECT_FALSE(object_displayed(obj("calc1")));
  EXPECT_EQ(field_get_text(*field_at(obj("calc1"), 0)), "1");
}

TEST_F(WiringTest, AnIncompatiblePickLeavesTheBarAsByEsc) {
  compatible = false;
  term->push_keys({key::enter, key::down, key::enter, key::esc});
  menu_run(obj("mainmen1"), 0);
  EXPECT_EQ(event_log(),
            (Log{"set_key_main", "getmsgbar", "putunitname 13", "set_key_main", "getmsgbar",
                 "putunitname 13", "redisplay 13", "redisplay 13", "set_key_main"}));
  EXPECT_EQ(field(0), "meters");
  EXPECT_EQ(field(1), "");
}

}  // namespace
}  // namespace scr::testing
