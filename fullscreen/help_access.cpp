// Help on the main screen and in the history view, and the help window's
// look.

#include <algorithm>
#include <string>

#include "fullscreen/routines.h"
#include "fullscreen/unit_fields.h"
#include "screen/forms/objects.h"
#include "screen/help/help.h"
#include "screen/help/pick_list.h"
#include "screen/library.h"
#include "screen/windows/window.h"
#include "services/colours.h"
#include "services/program.h"
#include "units/base/catalogue.h"
#include "valueform/unit_bar_state.h"

namespace kvx {

// F2 on the unit menu: the units of one quantity to walk, Enter choosing
// the one under the cursor as the menu would. Once a FROM unit is chosen
// the TO unit must be one of its quantity: those are the units to list,
// not the highlighted one's.
scr::Next compatible_units(Program& p, scr::Object* obj) {
  scr::Object* menu = obj != nullptr ? obj : scr::object_active();
  std::size_t quantity = quantity_count;
  if (!p.from_field_text.empty()) {
    if (const UnitPlace from = find_unit_place(unit_bar_state().from_unit); from.unit >= 0) {
      quantity = from.quantity;
    }
  } else if (menu != nullptr) {
    const int item = scr::object_current(*menu);
    if (item >= 0 && static_cast<std::size_t>(item) < unit_count) {
      quantity = quantity_of_unit(static_cast<std::size_t>(item));
    }
  }
  if (menu == nullptr || quantity >= quantity_count) {
    return scr::lib_context_help(obj);
  }
  const Quantity& q = quantities[quantity];
  scr::PickList list;
  list.title = " " + std::string(q.name) + " ";
  for (const UnitRecord& u : q.unit_records()) {
    list.entries.emplace_back(u.name());
  }
  const int highlighted = scr::object_current(*menu) - static_cast<int>(q.first);
  list.start = std::clamp(highlighted, 0, static_cast<int>(q.count) - 1);
  list.attr = colours::frame;
  list.keys = scr::KeyTable({{scr::key::enter, "Choose"}, {scr::key::esc, "Back"}});
  list.find_by_name = unit_item_named;
  const int taken = scr::pick_from_list(list);
  if (taken < 0) {
    return scr::Next::stay;
  }
  // The highlight moves there, and Enter chooses it once the menu has
  // highlighted it.
  scr::object_run(*menu, static_cast<int>(q.first) + taken);
  scr::key_keep(scr::key::enter);
  return scr::Next::stay;
}

scr::Next menu_help(scr::Object*) {
  scr::help_show(scr::HelpRequest{"*MENU HELP"});
  return scr::Next::stay;
}

// Bound only in the history view, which always runs in main_win: its topic
// is the window's own.
scr::Next history_help(Program& p, scr::Object*) {
  scr::cursor_set_shape(scr::CursorShape::normal);
  const scr::Window* win = p.main_win.get();
  const std::string topic = win == nullptr ? std::string() : scr::window_help(*win);
  scr::help_show(scr::HelpRequest{topic});
  return scr::Next::stay;
}

void configure_help_window() {
  scr::Window& w = scr::help_window();
  scr::window_set_title(w, " H E L P   S Y S T E M ", scr::TitlePos::top_center, colours::frame);
  scr::window_set_attr(w, colours::text);
  scr::window_set_border(w, &scr::border_block);
  scr::window_set_border_attr(w, colours::frame);
  scr::window_clear_options(w, scr::window_options(w));
  scr::window_set_options(w, scr::opt_vscroll_bar);
  scr::window_set_shadow(w, true);
  lay_out_help_boxes();
}

// The box keeps 4 rows above it and 11 below (10 rows tall at 80 x 25),
// so that a taller screen shows more of a topic; the larger one leaves the
// top row and the bottom two.
void lay_out_help_boxes() {
  const int rows = scr::screen_rows();
  const int cols = scr::screen_cols();
  scr::help_set_boxes({4, scr::centred, std::max(10, rows - 15), cols - 7},
                      {1, scr::centred, rows - 3, cols - 7});
}

}  // namespace kvx
