#pragma once
// The memory-file viewer: a window's memory file shown and scrolled, and a
// memory file printed.

#include "screen/platform/printer.h"
#include "screen/text/memfile.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace scr {

// Show the window's memory file in it and let the user scroll: Up, Down,
// Left, Right (scrolling at the edges), PgUp, PgDn, Home, End; Esc and F10
// leave; other keys sound the error tone. Keys are looked up in `keys`
// first (the viewer's own table while it runs); a routine there that says
// leave ends the viewer. The window is shown while the viewer runs and
// hidden when it ends. Returns the key that ended it (key::esc, key::f10,
// or the key whose routine said leave).
int mf_view(Window& w, const KeyTable& keys = KeyTable());

// A key that moves the view of `w` (the arrows, PgUp, PgDn, Home, End),
// acted on while one of the view's routines waits (for the printer): true
// when it was one of them.
bool mf_view_move(Window& w, KeyCode k);

// Send the memory file to the printer (windows/runtime.h), waiting as
// `wait` says. False when the job could not be submitted or was given up.
bool mf_print(const MemFile& mf, const PrintWait& wait);

namespace detail {
// After a resize: the memory files being viewed drawn again.
void views_resized();
}  // namespace detail

}  // namespace scr
