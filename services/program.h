#pragma once
// The program's shared services: the screen objects and memory files it
// owns (created at start-up or at the unit bar's first set-up and released
// once at shutdown, in a fixed order; any of them may be absent, release
// tolerates that), the message bar with its key bar, and the error tone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screen/definitions/datalib.h"
#include "screen/text/memfile.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace kvx {

// What the message bar shows: nothing, a message, or the key bar of the
// screen that has the focus. The key bar is written from that screen's key
// table on every refresh, so it follows the focus from screen to screen; a
// message covers it until the bar is given back.
struct MsgbarShows {
  enum class What { nothing, message, keys };
  What what = What::nothing;
  std::string message;
  friend bool operator==(const MsgbarShows&, const MsgbarShows&) = default;
};

struct Program {
  scr::DataLibHandle data_lib;              // the open screen definitions
  std::unique_ptr<scr::Window> msgbar_win;  // the message bar, bottom row
  std::unique_ptr<scr::Window> main_win;    // About box, abbreviations, history view
  std::unique_ptr<scr::MemFile> help_mf;
  std::unique_ptr<scr::MemFile> clist_mf;
  std::unique_ptr<scr::MemFile> history_mf;
  scr::KeyTable history_view_keys;  // the viewer's, while it shows the history
  MsgbarShows msgbar;               // what the message bar shows now
  MsgbarShows saved_bar;            // what it showed before the history view opened
  // The text on the message bar; no value means the bar was given no text
  // and stays blank.
  std::optional<std::string> msgbar_text;
  // The unit bar's FROM and TO field texts as a routine last read them
  // back from the screen (empty: no unit, or no bar). The routines of the
  // unit bar, the unit menu's help and the history view read them.
  std::string from_field_text;
  std::string to_field_text;
};

// The one instance for the run.
Program& program();

// A message on the message bar from column 0, over a cleared bar, in place
// of the key bar; null leaves the bar blank. Returns 1.
int put_msgbar(const char* text);
int put_msgbar(std::string_view text);
// The key bar back on the message bar, in place of a message.
void show_key_bar();
// What the message bar shows now, and showing that again (a screen that
// covers it puts it back so as it goes).
MsgbarShows msgbar_now();
void msgbar_restore(const MsgbarShows& shows);
// The refresh hook: the key bar of the screen that has the focus now.
void msgbar_follow_focus();
// The message bar on the bottom row of the screen as it is now, across its
// width, showing the text it showed (it stays hidden if it was).
void msgbar_follow_screen();
// A tone: frequency in Hz, duration in milliseconds. Returns 0.
int beep(int frequency, int duration);
// The one error tone of the program, the screen library's own.
void error_beep();

// Output the program's parts send to the console ("Cannot open
// HISTORY.STO file.", "function not found"): a text is shown on the message
// bar with the error tone for 2 seconds, then the bar that was there comes
// back, so that nothing is left drawn over a form, a menu or the history
// view. Line ends and BELs are dropped from a text; a BEL alone rings the
// bell.
void console_message(std::string_view bytes);

}  // namespace kvx
