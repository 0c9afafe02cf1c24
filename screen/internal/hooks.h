#pragma once
// How the library's start and end reach the modules that keep state of
// their own (forms and menus, choice lists, help). lib_start calls each
// reset after the terminal and the window stack are fresh, so the module
// can drop what it held and install its default key-table entries; lib_end
// calls them before the terminal is given back.

namespace scr::detail {

void forms_reset();
void help_reset();

// After a resize has moved windows in: the shown forms and menus draw
// again, so what they place beside their windows (a menu's page label)
// follows.
void forms_resized();

}  // namespace scr::detail
