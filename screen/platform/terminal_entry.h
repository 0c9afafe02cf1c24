#pragma once
// What the terminal database says about TERM, before curses takes the
// terminal over.

#include <string>

namespace scr {

// Empty when curses can draw the program's screen on `term` (the value of
// TERM, null when unset); else why not, in words for the user.
std::string unusable_terminal(const char* term);

}  // namespace scr
