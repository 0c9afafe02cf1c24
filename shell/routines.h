#pragma once
// The shell's routines: those the screen definitions name (through
// field_function_table) and the key routines of its screens' key tables.
// Every one takes the library's object argument and ignores it.

#include <functional>
#include <span>
#include <string>

#include "screen/definitions/datalib.h"

namespace scr {
class Object;
}

namespace kvx {

// The nine routines the screen definitions may name, in their fixed order,
// then the end entry.
std::span<const scr::NamedRoutine> field_function_table();

// The keys of the screens the library makes (the history view, help) and
// the message bar following the focus: from the start.
void install_key_tables();
// Each fetched screen object its own keys (the unit bar's prefix lists
// theirs).
void give_screens_their_keys();

// Named in the screen definitions, which keep loading: the main menu and
// the value form gaining control need nothing more of them (their keys are
// their own); a unit bar field gaining the focus notes the FROM text and
// shows the cursor.
scr::Next set_key_main(scr::Object* obj);
scr::Next set_key_mbar(scr::Object* obj);
scr::Next reset_key_mbar(scr::Object* obj);
// Enter on a unit item: the unit bar's one-time set-up, then the unit bar.
scr::Next getmsgbar(scr::Object* obj);

// The main menu's Esc (the exit question) and PgUp / PgDn.
scr::Next confirm_exit(scr::Object* obj);
scr::Next menu_page(scr::Object* obj);

// F5 (and start-up): the About box; F4: the abbreviations reference.
scr::Next show_info_box(scr::Object* obj);
// Start-up's About box: shown, then `work` runs while it waits for its key.
// A failure `work` reports ends it at once, without asking for the key.
std::string about_box_while(const std::function<std::string()>& work);
// The box shown now, drawn again in main_win as it is now; none: nothing.
void redraw_info_box();

// Help: F1 on the main screen and in the history view.
scr::Next menu_help(scr::Object* obj);
scr::Next history_help(scr::Object* obj);
// The help window's look and its two boxes; the boxes alone, for the
// screen's size now (the one F4 chose stays chosen).
void configure_help_window();
void lay_out_help_boxes();
scr::Next compatible_units(scr::Object* obj);

}  // namespace kvx
