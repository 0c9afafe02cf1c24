// Which routine each key reaches on each screen, and the key bar that says
// so: one table per screen both binds the keys and writes the bar, so that
// a label cannot drift from its key. form_keys is searched before a
// field's or item's own table, so the last of set_key_main, set_key_mbar
// and reset_key_mbar to run decides F1, F2 and Enter in every form and
// menu at once.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "history/history.h"
#include "screen/app/conv_state.h"
#include "screen/app/names.h"
#include "screen/app/program.h"
#include "screen/forms/objects.h"
#include "screen/help/choice_list.h"
#include "screen/help/help.h"
#include "screen/library.h"
#include "screen/text/memfile.h"
#include "screen/windows/key_labels.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"
#include "shell/routines.h"
#include "shell/unit_fields.h"
#include "units/base/catalogue.h"
#include "valueform/value_form.h"

namespace kvx {

namespace {

namespace key = scr::key;

enum class Table { form, item, view, list };

scr::KeyTable& table_of(Table t) {
  switch (t) {
    case Table::item:
      return scr::item_keys();
    case Table::view:
      return scr::view_keys();
    case Table::list:
      return scr::list_keys();
    case Table::form:
      break;
  }
  return scr::form_keys();
}

// One key of a screen: its label on the key bar (none: not on the bar),
// and the routine it is bound to in a key table (none: the library's own
// handling of the key, or a binding of every screen).
struct ScreenKey {
  scr::KeyCode key;
  std::string_view label;
  Table table = Table::form;
  scr::Routine routine = nullptr;
};

// A screen: its keys, and the blanks between the labels on its bar.
struct Screen {
  KeyBar bar;
  std::span<const ScreenKey> keys;
  std::string_view gap;
};

constexpr ScreenKey unit_menu_keys[] = {
    {key::f1, "Help", Table::form, menu_help},
    {key::f2, "Compatible", Table::form, compatible_units},
    {key::f3, "History", Table::form, show_history},
    {key::f4, "Abbrev", Table::item, show_info_box},
    {key::f5, "About", Table::item, show_info_box},
    {key::esc, "Exit", Table::item, confirm_exit},
    {key::enter, "", Table::form, scr::lib_select_item},
};

constexpr ScreenKey unit_bar_keys[] = {
    {key::f1, "Help", Table::form, scr::lib_context_help},
    {key::f2, "Prefix List", Table::form, scr::lib_choice_list},
    {key::f3, "History", Table::form, show_history},
    {key::esc, "Clear Units"},  // leaves the bar, whose on_esc clears a unit
    {key::enter, "Continue", Table::form, open_calc},
};

constexpr ScreenKey value_form_keys[] = {
    {key::f1, "Help", Table::form, scr::lib_context_help},
    {key::f2, "Clear Calculator", Table::form, clear_value_fields},
    {key::f3, "History", Table::form, show_history},
    {key::esc, "Back"},  // leaves the form, whose on_esc takes it down
    {key::enter, "", Table::form, get_input_routine},
};

constexpr ScreenKey history_view_keys[] = {
    {key::f1, "Help", Table::view, history_help},
    {key::f2, "Print", Table::view, print_history},
    {key::f4, "Erase", Table::view, erase_history},
    {key::esc, "Back"},  // the viewer's own
};

// Help scrolls with the cursor keys and is left by Enter too; F4 swaps its
// two boxes, so the label says which way it goes.
constexpr ScreenKey help_box_keys[] = {
    {key::f4, "Larger Box"},  // the library's own, as is Esc
    {key::esc, "Back"},
};

constexpr ScreenKey help_large_box_keys[] = {
    {key::f4, "Smaller Box"},
    {key::esc, "Back"},
};

// A unit bar's prefix list; the cursor keys and type-ahead move in it.
constexpr ScreenKey choice_list_keys[] = {
    {key::f1, "Help", Table::list, scr::lib_context_help},
    {key::enter, "Add Prefix", Table::list, take_prefix},
    {key::esc, "Back"},  // the list's own: leaves it as it was
};

// The SI prefixes form has no unit to list compatible ones for: F2 is
// unbound there (see follow_library_screen), and help is its own topic.
constexpr ScreenKey prefix_reference_keys[] = {
    {key::f1, "Help", Table::form, scr::lib_context_help},
    {key::f3, "History", Table::form, show_history},
    {key::esc, "Back"},  // leaves the form, as Enter does
};

constexpr Screen unit_menu{KeyBar::unit_menu, unit_menu_keys, "  "};
constexpr Screen unit_bar_screen{KeyBar::units, unit_bar_keys, "  "};
constexpr Screen value_form_screen{KeyBar::value_form, value_form_keys, "    "};
constexpr Screen history_view{KeyBar::history_view, history_view_keys, "     "};
constexpr Screen help_screen{KeyBar::help, help_box_keys, "  "};
constexpr Screen help_large_screen{KeyBar::help_large, help_large_box_keys, "  "};
constexpr Screen choice_list_screen{KeyBar::choice_list, choice_list_keys, "  "};
constexpr Screen prefix_reference_screen{KeyBar::prefix_reference, prefix_reference_keys, "  "};

// "<F1> Help  <F2> Compatible  ...": the labelled keys in table order.
std::string bar_text(const Screen& screen) {
  std::string text;
  for (const ScreenKey& k : screen.keys) {
    if (k.label.empty()) {
      continue;
    }
    if (!text.empty()) {
      text += screen.gap;
    }
    text += "<";
    text += scr::key_label_name(k.key);
    text += "> ";
    text += k.label;
  }
  return text;
}

void bind_keys(const Screen& screen) {
  for (const ScreenKey& k : screen.keys) {
    if (k.routine != nullptr) {
      table_of(k.table).bind(k.key, k.routine);
    }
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
void unit_bar_setup(scr::Object& bar) {
  Program& p = program();
  shadow_prefix_lists(bar);
  // A repeated set-up keeps the history already loaded.
  if (!p.history_mf) {
    p.history_mf = scr::mf_create(history_mf_lines, history_mf_width);
  }
  if (p.main_win) {
    scr::window_set_options(*p.main_win, scr::opt_cursor_follows);
  }
  bind_keys(choice_list_screen);
  // Ctrl-Break is already an ordinary key: the terminal runs raw.
  conv_state->prefix_flag = no_prefix;
  conv_state->from_prefix = no_prefix;
  conv_state->to_prefix = no_prefix;
}

KeyBar help_bar() {
  return scr::help_in_larger_box() ? KeyBar::help_large : KeyBar::help;
}

bool is_prefix_reference(const scr::ScreenEvent& e) {
  return e.object != nullptr && scr::object_name(*e.object) == names::prefix_reference;
}

// Help, a choice list and the prefix reference show the keys that work
// there; the bar each covered comes back as it goes. Of the objects run,
// only the prefix reference has no routine of its own to show its bar.
void follow_library_screen(const scr::ScreenEvent& e) {
  if (e.kind == scr::ScreenKind::object && !is_prefix_reference(e)) {
    return;
  }
  Program& p = program();
  switch (e.change) {
    case scr::ScreenChange::up:
      p.covered_bars.push_back(conv_state->msgbar_text);
      if (e.kind == scr::ScreenKind::object) {
        bind_keys(prefix_reference_screen);
        scr::form_keys().unbind(key::f2);  // the main menu binds it again
      }
      put_key_bar(e.kind == scr::ScreenKind::help          ? help_bar()
                  : e.kind == scr::ScreenKind::choice_list ? KeyBar::choice_list
                                                           : KeyBar::prefix_reference);
      break;
    case scr::ScreenChange::box_swapped:
      put_key_bar(help_bar());
      break;
    case scr::ScreenChange::gone:
      if (!p.covered_bars.empty()) {
        const std::optional<std::string> covered = std::move(p.covered_bars.back());
        p.covered_bars.pop_back();
        put_msgbar(covered ? covered->c_str() : nullptr);
      }
      break;
  }
}

std::string from_field_text() {
  scr::Object* bar = scr::object_find(names::unit_bar);
  scr::Field* from = bar == nullptr ? nullptr : scr::field_at(*bar, 0);
  return from == nullptr ? std::string() : scr::field_get_text(*from);
}

}  // namespace

void install_static_bindings() {
  Program& p = program();
  for (const Screen* screen :
       {&unit_menu, &unit_bar_screen, &value_form_screen, &history_view, &help_screen,
        &help_large_screen, &choice_list_screen, &prefix_reference_screen}) {
    p.key_bars[static_cast<std::size_t>(screen->bar)] = bar_text(*screen);
  }
  scr::screen_hook_set(follow_library_screen);
  // F3 works everywhere, the history view's keys from the start.
  scr::form_keys().bind(key::f3, show_history);
  scr::item_keys().bind(key::f3, show_history);
  bind_keys(history_view);
  scr::item_keys().bind(key::pgup, menu_page);
  scr::item_keys().bind(key::pgdn, menu_page);
}

scr::Next getmsgbar(scr::Object*) {
  scr::Object* bar = scr::object_find(names::unit_bar);
  if (bar == nullptr) {
    return scr::Next::stay;
  }
  if (!scr::object_displayed(*bar)) {
    unit_bar_setup(*bar);
    scr::fm_up(*bar);
  }
  scr::object_run(*bar, 0);
  return scr::Next::stay;
}

scr::Next set_key_main(scr::Object*) {
  put_key_bar(KeyBar::unit_menu);
  bind_keys(unit_menu);
  return scr::Next::stay;
}

scr::Next set_key_mbar(scr::Object*) {
  conv_state->from_field_text = from_field_text();
  if (!conv_state->from_field_text.empty()) {
    put_key_bar(KeyBar::units);
  }
  bind_keys(unit_bar_screen);
  scr::cursor_set_shape(scr::CursorShape::normal);
  return scr::Next::stay;
}

scr::Next reset_key_mbar(scr::Object*) {
  bind_keys(value_form_screen);
  return scr::Next::stay;
}

}  // namespace kvx
