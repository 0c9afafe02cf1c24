#pragma once
// The terminal backend for real terminals: the terminal's entry from the
// terminfo database (libtinfo), frames from the frame writer. This header
// does not include the terminfo headers: only terminfo_terminal.cpp does.

#include <memory>
#include <optional>
#include <string>

#include "screen/platform/frame_writer.h"
#include "screen/platform/terminal.h"

namespace scr {

// Takes over the terminal on standard input and output. Null, with the
// reason in *error, when there is no terminal, TERM is unset, unknown or
// names a terminal that cannot place the cursor (dumb), or its entry cannot
// be read. The terminal is given back by restore() and at exit. SIGTERM,
// SIGHUP and SIGINT are caught (stop_signals.h): from then on read_key and
// sleep_ms throw Stopped, so the program ends through its own shutdown;
// they do so too when the terminal has gone (hung up). SIGTSTP from
// outside gives the terminal back until the program is continued; then
// read_key gives key::resize, for the screen to be drawn anew.
//
// Keys are read as bytes and decoded by key_decoder.h. NO_COLOR set (and
// not empty) draws as a terminal without colours. A locale that is not
// UTF-8 gets its own characters, the terminal's line drawing and ASCII
// stand-ins for the rest.
//
// The program needs 80 columns and 25 rows. A smaller terminal shows a
// message saying so instead of the screen, and keys wait until it is
// enlarged; at start-up Esc or Ctrl-C then gives up (null, with the reason).
std::unique_ptr<Terminal> make_terminfo_terminal(std::string* error);

// What the program sends a terminal: the frame writer's strings, those
// that start full-screen mode before the first frame and those that end it.
struct TerminalSetup {
  TerminalCodes codes;
  std::string enter;
  std::string leave;
  bool mouse = false;       // mouse reports are asked for
  bool own_screen = false;  // the program draws on a screen of its own (smcup)

  // What ends full-screen mode on a terminal of `rows` rows: without a
  // screen of its own the cursor goes to the bottom line first, so that the
  // shell goes on below the program's screen.
  std::string leaving(int rows) const;
};

// The setup for a terminal of type `term` in the present locale, read
// from its entry without taking any terminal; none for an unknown type.
std::optional<TerminalSetup> terminal_setup(const char* term, bool no_color);

}  // namespace scr
