// Only term.h here: its macros (lines, bell, ...) would clash with names
// elsewhere.

#include "screen/platform/terminal_entry.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace scr {

namespace {

std::string named(const char* term, const char* what) {
  return std::string("This terminal (TERM=") + term + ") " + what;
}

}  // namespace

std::string unusable_terminal(const char* term) {
  if (term == nullptr || *term == '\0') {
    return "TERM is not set: KALVEX needs to know the terminal's type (for example "
           "TERM=xterm-256color).";
  }
  constexpr const char* no_cursor =
      "cannot place the cursor, which KALVEX needs to draw its screen.";
  int status = 0;
  // Refused: an entry that is missing, or generic (TERM=unknown).
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    return named(term, "is not known to the terminal database.");
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return addressable ? std::string() : named(term, no_cursor);
}

}  // namespace scr
