#pragma once
// The conversion history: the file "history.sto" (at most 50 lines), its
// view in main_win, printing and erasing.

#include "history/history_file.h"

namespace scr {
class Object;
enum class Next;
}  // namespace scr

namespace kvx {

// The history view's memory file: lines and their width.
inline constexpr int history_mf_lines = 60;
inline constexpr int history_mf_width = 200;

// Append the conversion just shown; trims to the 50 newest lines. Returns 1.
int append_history();

// How the history's changes wait for another process that holds its lock:
// a second and a half at the most.
LockWait history_lock_wait();

// F3 in every form and menu: the history view. Stays.
scr::Next show_history(scr::Object* obj);
// F4 in the view: erase the history at once. Leaves (the view ends).
scr::Next erase_history(scr::Object* obj);
// F2 in the view: check the printer and print the history. Stays.
scr::Next print_history(scr::Object* obj);
// The printer status into conv_state's printer_status; the message when not
// ready. Returns 0.
int check_printer();

}  // namespace kvx
