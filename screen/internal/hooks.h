#pragma once
// How the library's start and end reach the modules that keep state of
// their own (forms and menus, choice lists, help). lib_start calls each
// reset after the terminal and the window stack are fresh, so the module
// can drop what it held; lib_end calls them before the terminal is given
// back.

#include "screen/library.h"

namespace scr::detail {

void forms_reset();
void help_reset();

// After a resize has placed the windows again, in this order, each module
// draws what it shows anew: the shown forms and menus (and what they place
// beside their windows: a menu's page label; the cursor of the one being
// processed), the memory files being viewed, an open choice list next to
// its field, then help, in its box for the new size at its scroll
// position. Help comes last: it may be open over any of the others.
void forms_resized();
void views_resized();
void list_resized();
void help_resized();

}  // namespace scr::detail
