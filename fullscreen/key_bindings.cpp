// Each screen's own keys: one table per screen both gives each key its
// routine and writes the screen's key bar, so that a label cannot drift
// from its key. The tables are given to their screens once, at start-up;
// the key bar shown is the one of the screen that has the focus.

#include <string>

#include "fullscreen/routines.h"
#include "fullscreen/unit_fields.h"
#include "history/history.h"
#include "screen/forms/objects.h"
#include "screen/help/choice_list.h"
#include "screen/help/help.h"
#include "screen/library.h"
#include "screen/text/memfile.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"
#include "services/names.h"
#include "services/program.h"
#include "units/base/catalogue.h"
#include "valueform/unit_bar_state.h"
#include "valueform/value_form.h"

namespace kvx {

namespace {

namespace key = scr::key;

// Esc on the unit menu clears the FROM unit once one is chosen, and only
// then asks to exit.
std::string esc_label() {
  scr::Object* bar = scr::object_find(names::unit_bar);
  const scr::Field* from = bar == nullptr ? nullptr : scr::field_at(*bar, 0);
  return from == nullptr || scr::field_get_text(*from).empty() ? "Exit" : "Clear";
}

// A row without a routine labels a key the screen handles itself.
scr::KeyTable unit_menu_keys(Program& p) {
  return scr::KeyTable({
      {key::f1, "Help", menu_help},
      {key::f2, "Compatible", with_program(p, compatible_units)},
      {key::f3, "History", with_program(p, show_history)},
      {key::f4, "Abbrev", with_program(p, show_info_box)},
      {key::f5, "About", with_program(p, show_info_box)},
      {key::esc, "Exit", with_program(p, confirm_exit), esc_label},
      {key::pgup, "", menu_page},
      {key::pgdn, "", menu_page},
  });
}

scr::KeyTable unit_bar_keys(Program& p) {
  return scr::KeyTable({
      {key::f1, "Help", scr::lib_context_help},
      {key::f2, "Prefix List", open_prefix_list},
      {key::f3, "History", with_program(p, show_history)},
      {key::esc, "Clear Units"},  // leaves the bar, whose on_esc clears a unit
      {key::enter, "Continue", open_calc},
  });
}

// A unit bar's prefix lists; the cursor keys and type-ahead move in them.
scr::KeyTable prefix_list_keys() {
  return scr::KeyTable({
      {key::f1, "Help", scr::lib_context_help},
      {key::enter, "Add Prefix", take_prefix},
      {key::esc, "Back"},  // the list's own: leaves it as it was
  });
}

scr::KeyTable value_form_keys(Program& p) {
  return scr::KeyTable(
      {
          {key::f1, "Help", scr::lib_context_help},
          {key::f2, "Clear Calculator", clear_value_fields},
          {key::f3, "History", with_program(p, show_history)},
          {key::f4, "All Values", show_every_value},
          {key::esc, "Back"},  // leaves the form, whose on_esc takes it down
          {key::enter, "", get_input_routine},
      },
      "   ");
}

// The SI prefixes form has no unit to list compatible ones for, and help
// is its own topic.
scr::KeyTable prefix_reference_keys(Program& p) {
  return scr::KeyTable({
      {key::f1, "Help", scr::lib_context_help},
      {key::f3, "History", with_program(p, show_history)},
      {key::esc, "Back"},  // leaves the form, as Enter does
  });
}

scr::KeyTable history_view_keys(Program& p) {
  return scr::KeyTable(
      {
          {key::f1, "Help", with_program(p, history_help)},
          {key::f2, "Print", with_program(p, print_history)},
          {key::f4, "Erase", with_program(p, erase_history)},
          {key::esc, "Back"},  // the viewer's own
      },
      "     ");
}

// Help scrolls with the cursor keys and is left by Enter too; F4 swaps its
// two boxes, so the label says which way it goes.
scr::KeyTable help_keys(std::string larger_or_smaller) {
  return scr::KeyTable({
      {key::f4, std::move(larger_or_smaller)},  // the library's own, as is Esc
      {key::esc, "Back"},
  });
}

void give_keys(std::string_view object, scr::KeyTable keys) {
  if (scr::Object* obj = scr::object_find(object)) {
    scr::object_set_keys(*obj, std::move(keys));
  }
}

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

// Before the unit bar is first shown: the prefix lists, the history memory
// file and the view's cursor, the prefix table.
void unit_bar_setup(Program& p, scr::Object& bar) {
  shadow_prefix_lists(bar);
  // A repeated set-up keeps the history already loaded.
  if (!p.history_mf) {
    p.history_mf = scr::mf_create(history_mf_lines, history_mf_width);
  }
  if (p.main_win) {
    scr::window_set_options(*p.main_win, scr::opt_cursor_follows);
  }
  // Ctrl-Break is already an ordinary key: the terminal runs raw.
  UnitBarState& s = unit_bar_state();
  s.prefixed = false;
  s.from_prefix = -1;
  s.to_prefix = -1;
}

std::string from_field_text() {
  scr::Object* bar = scr::object_find(names::unit_bar);
  scr::Field* from = bar == nullptr ? nullptr : scr::field_at(*bar, 0);
  return from == nullptr ? std::string() : scr::field_get_text(*from);
}

}  // namespace

scr::Routine with_program(Program& p, ProgramRoutine routine) {
  return [&p, routine](scr::Object* obj) { return routine(p, obj); };
}

void install_key_tables(Program& p) {
  p.history_view_keys = history_view_keys(p);
  scr::help_set_keys(help_keys("Larger Box"), help_keys("Smaller Box"));
  scr::refresh_hook_set(msgbar_follow_focus);
}

void give_screens_their_keys(Program& p) {
  give_keys(names::unit_menu, unit_menu_keys(p));
  if (scr::Object* menu = scr::object_find(names::unit_menu)) {
    scr::menu_set_item_namer(*menu, unit_item_named);
  }
  give_keys(names::unit_bar, unit_bar_keys(p));
  give_keys(names::value_form, value_form_keys(p));
  give_keys(names::prefix_reference, prefix_reference_keys(p));
  if (scr::Object* bar = scr::object_find(names::unit_bar)) {
    scr::object_set_list_keys(*bar, prefix_list_keys());
  }
}

scr::Next run_unit_bar(Program& p, scr::Object*) {
  scr::Object* bar = scr::object_find(names::unit_bar);
  if (bar == nullptr) {
    return scr::Next::stay;
  }
  if (!scr::object_displayed(*bar)) {
    unit_bar_setup(p, *bar);
    scr::fm_up(*bar);
  }
  scr::object_run(*bar, 0);
  return scr::Next::stay;
}

scr::Next nothing_more(scr::Object*) {
  return scr::Next::stay;
}

scr::Next unit_field_focused(Program& p, scr::Object*) {
  p.from_field_text = from_field_text();
  scr::cursor_set_shape(scr::CursorShape::normal);
  return scr::Next::stay;
}

}  // namespace kvx
