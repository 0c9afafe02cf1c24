#pragma once
// The conversion history: the file "history.sto" (at most 50 lines), its
// view in main_win, printing and erasing.

#include <string_view>

#include "history/file/history_file.h"

namespace scr {
class Object;
enum class Next;
}  // namespace scr

namespace kvx {

struct Program;

// The history view's memory file: lines and their width.
inline constexpr int history_mf_lines = 60;
inline constexpr int history_mf_width = 200;

// What the history keeps between its routines.
struct HistoryState {
  int printer_status = 0;  // the printer's status as last checked
  int history_count = 0;   // lines in the file before the last recorded one
};

// The one instance for the run.
HistoryState& history_state();

// A conversion as its history line records it: the number typed, the
// digits it is shown with, the unit bar's FROM and TO field texts and the
// result shown.
struct Recorded {
  double value = 0.0;
  int digits = 0;
  std::string_view from_text;
  std::string_view result;
  std::string_view to_text;
  std::string_view typed = {};  // the number as typed; empty: the shortest decimal of `value`
};

// Append the conversion just shown; trims to the 50 newest lines. Returns 1.
int append_history(const Recorded& conversion);

// How the history's changes wait for another process that holds its lock:
// a second and a half at the most.
LockWait history_lock_wait();

// F3 in every form and menu: the history view, in the program's main_win
// with its memory file and keys. Stays.
scr::Next show_history(Program& p, scr::Object* obj);
// F4 in the view: erase the history at once. Leaves (the view ends).
scr::Next erase_history(Program& p, scr::Object* obj);
// F2 in the view: check the printer and print the history, the screen
// served meanwhile (Esc gives up); a printer that has not answered within
// five seconds gets the printer message. Stays.
scr::Next print_history(Program& p, scr::Object* obj);

}  // namespace kvx
