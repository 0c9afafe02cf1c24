#pragma once
// The screen library's start and end. The library keeps one context for
// the run (the terminal, the window stack, the screens that have the focus,
// the loaded objects, its message area and help window); lib_start creates it afresh
// and lib_end drops it, so every test starts from the same state. The
// services of the run are in the headers of the library's parts, gathered
// here for the program.

#include <memory>

#include "screen/platform/terminal.h"
#include "screen/windows/runtime.h"

namespace scr {

// Take over the terminal. Returns false (and takes nothing over) when the
// library cannot start.
bool lib_start(std::unique_ptr<Terminal> terminal);
// Give the terminal back; releases everything the library still holds.
// Safe to call when not started.
void lib_end();

}  // namespace scr
