// Which routine each key reaches on each screen. form_keys is searched
// before a field's or item's own table, so the last of set_key_main,
// set_key_mbar and reset_key_mbar to run decides F1, F2 and Enter in every
// form and menu at once.

#include "history/history.h"
#include "screen/help.h"
#include "screen/keytable.h"
#include "screen/library.h"
#include "screen/memfile.h"
#include "screen/objects.h"
#include "screen/window.h"
#include "shell/program.h"
#include "shell/routines.h"
#include "units/catalogue.h"
#include "units/conv_state.h"
#include "units/key_bars.h"
#include "units/unit_fields.h"
#include "valueform/value_form.h"

namespace kvx {

namespace {

namespace key = scr::key;

// The prefix lists drop a shadow like main_win.
void shadow_prefix_lists(scr::Object& bar) {
  for (const char* name : {"from", "to"}) {
    if (scr::Field* f = scr::field_find(bar, name)) {
      if (scr::Window* list = scr::field_list_window(*f)) {
        scr::window_set_shadow(*list, true);
      }
    }
  }
}

// Before the unit bar is first shown: keys of the history view and the
// prefix lists, the history memory file, the help window, the prefix table.
void unit_bar_setup(scr::Object& bar) {
  Program& p = program();
  shadow_prefix_lists(bar);
  scr::view_keys().bind(key::f1, history_help);
  scr::view_keys().bind(key::f4, erase_history);
  scr::view_keys().bind(key::f2, print_history);
  if (p.main_win) {
    scr::window_set_help(*p.main_win, "*HISTORY HELP");
  }
  // A repeated set-up keeps the history already loaded.
  if (!p.history_mf) {
    p.history_mf = scr::mf_create(history_mf_lines, history_mf_width);
  }
  if (p.main_win) {
    scr::window_set_options(*p.main_win, scr::opt_cursor_follows);
  }
  scr::list_keys().bind(key::enter, take_prefix);
  build_prefix_factors();
  // Ctrl-Break is already an ordinary key: the terminal runs raw.
  conv_state->prefix_flag = no_prefix;
  conv_state->from_prefix = no_prefix;
  conv_state->to_prefix = no_prefix;
}

std::string from_field_text() {
  scr::Object* bar = scr::object_find("msgbar1");
  scr::Field* from = bar == nullptr ? nullptr : scr::field_at(*bar, 0);
  return from == nullptr ? std::string() : scr::field_get_text(*from);
}

}  // namespace

void install_static_bindings() {
  scr::form_keys().bind(key::f3, show_history);
  scr::item_keys().bind(key::f3, show_history);
  scr::item_keys().bind(key::pgup, menu_page);
  scr::item_keys().bind(key::pgdn, menu_page);
}

int getmsgbar(scr::Object*) {
  scr::Object* bar = scr::object_find("msgbar1");
  if (bar == nullptr) {
    return -1;
  }
  if (!scr::object_displayed(*bar)) {
    unit_bar_setup(*bar);
    scr::fm_up(*bar);
  }
  scr::object_run(*bar, 0);
  return -1;
}

int set_key_main(scr::Object*) {
  put_msgbar(main_bar);
  scr::form_keys().bind(key::f1, menu_help);
  scr::form_keys().bind(key::f2, compatible_units);
  scr::form_keys().bind(key::enter, scr::lib_select_item);
  scr::item_keys().bind(key::f5, show_info_box);
  scr::item_keys().bind(key::f4, show_info_box);
  scr::item_keys().bind(key::esc, confirm_exit);
  return 1;
}

int set_key_mbar(scr::Object*) {
  conv_state->from_field_text = from_field_text();
  if (!conv_state->from_field_text.empty()) {
    put_msgbar(unit_bar);
  }
  scr::form_keys().bind(key::f1, scr::lib_context_help);
  scr::form_keys().bind(key::enter, open_calc);
  scr::form_keys().bind(key::f2, scr::lib_choice_list);
  scr::cursor_set_shape(scr::CursorShape::normal);
  return 1;
}

int reset_key_mbar(scr::Object*) {
  scr::form_keys().bind(key::enter, get_input_routine);
  scr::form_keys().bind(key::f2, clear_value_fields);
  return 1;
}

}  // namespace kvx
