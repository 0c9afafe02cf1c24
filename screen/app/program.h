#pragma once
// The program's shared services: the screen objects and memory files it
// owns (created at start-up or at the unit bar's first set-up and released
// once at shutdown, in a fixed order; any of them may be absent, release
// tolerates that), the message bar with its key bars, and the error tone.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/definitions/datalib.h"
#include "screen/text/memfile.h"
#include "screen/windows/window.h"

namespace kvx {

// The screens that have a key bar of their own. units: the unit bar;
// help_large: help in the larger of its boxes; prefix_reference: the SI
// prefixes form.
enum class KeyBar {
  unit_menu,
  units,
  value_form,
  history_view,
  help,
  help_large,
  choice_list,
  prefix_reference
};
inline constexpr std::size_t key_bar_count = 8;

struct Program {
  scr::DataLibHandle data_lib;              // the open screen definitions
  std::unique_ptr<scr::Window> msgbar_win;  // the message bar, bottom row
  std::unique_ptr<scr::Window> main_win;    // About box, abbreviations, history view
  std::unique_ptr<scr::MemFile> help_mf;
  std::unique_ptr<scr::MemFile> clist_mf;
  std::unique_ptr<scr::MemFile> history_mf;
  std::optional<std::string> saved_bar;  // the bar shown before the history view opened
  // The bars covered by the library's screens open now (help, a choice
  // list, the prefix reference), innermost last: each comes back as its
  // screen goes.
  std::vector<std::optional<std::string>> covered_bars;
  // Each screen's key bar, written from its table of keys at start-up.
  std::array<std::string, key_bar_count> key_bars;
};

// The one instance for the run.
Program& program();

// Write the message bar from column 0 over a cleared bar; null leaves it
// blank. Returns 1.
int put_msgbar(const char* text);
int put_msgbar(std::string_view text);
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

// The key bar of a screen, and putting it on the message bar (returns 1).
const std::string& key_bar(KeyBar bar);
int put_key_bar(KeyBar bar);

}  // namespace kvx
