#pragma once
// The full-screen program's routines: those the screen definitions name (through
// named_routines) and the key routines of its screens' key tables. A
// routine that works on the program's state is given it (with_program);
// the library's object argument is the object the routine runs for (an
// event's own, a key's: the one being processed).

#include <functional>
#include <string>
#include <vector>

#include "screen/definitions/datalib.h"
#include "screen/windows/keytable.h"

namespace scr {
class Object;
}

namespace kvx {

struct Program;

// A routine of the program's state, and the screen routine that runs it on
// `p` (which outlives every screen).
using ProgramRoutine = scr::Next (*)(Program& p, scr::Object* obj);
scr::Routine with_program(Program& p, ProgramRoutine routine);

// The nine routines the screen definitions may name, by the names they use
// (a stored, user-edited file: the names stay), in their fixed order, then
// the end entry.
std::vector<scr::NamedRoutine> named_routines(Program& p);

// The keys of the screens the library makes (the history view, help) and
// the message bar following the focus: from the start.
void install_key_tables(Program& p);
// Each fetched screen object its own keys (the unit bar's prefix lists
// theirs).
void give_screens_their_keys(Program& p);

// The main menu and the value form gaining control ("set_key_main",
// "reset_key_mbar"): nothing more is needed, their keys are their own.
scr::Next nothing_more(scr::Object* obj);
// A unit bar field gaining the focus ("set_key_mbar"): the FROM text
// noted, the cursor shown.
scr::Next unit_field_focused(Program& p, scr::Object* obj);
// Enter on a unit item ("getmsgbar"): the unit bar's one-time set-up, then
// the unit bar.
scr::Next run_unit_bar(Program& p, scr::Object* obj);

// The main menu's Esc (the exit question) and PgUp / PgDn.
scr::Next confirm_exit(Program& p, scr::Object* obj);
scr::Next menu_page(scr::Object* menu);

// F5 (and start-up): the About box; F4: the abbreviations reference.
scr::Next show_info_box(Program& p, scr::Object* obj);
// Start-up's About box: shown, then `work` runs while it waits for its key.
// A failure `work` reports ends it at once, without asking for the key.
std::string about_box_while(const std::function<std::string()>& work);
// The box shown now, drawn again in main_win as it is now; none: nothing.
void redraw_info_box();

// Help: F1 on the main screen and in the history view.
scr::Next menu_help(scr::Object* obj);
scr::Next history_help(Program& p, scr::Object* obj);
// The help window's look and its two boxes; the boxes alone, for the
// screen's size now (the one F4 chose stays chosen).
void configure_help_window();
void lay_out_help_boxes();
scr::Next compatible_units(Program& p, scr::Object* obj);

}  // namespace kvx
