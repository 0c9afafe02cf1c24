/*
 * Shows a list in a window of its own and loops until an entry is taken or the list is left. Each
 * round draws, waits for a key and offers it first to the list's key table, then to Enter and Esc,
 * and last to the shared movement code. On the way out the typed word is dropped, the cursor shape
 * restored and the window freed.
 */
#include "screen/help/pick_list.h"

#include <algorithm>
#include <cstdint>

#include "screen/forms/object_model.h"
#include "screen/help/list_entries.h"
#include "screen/windows/context.h"
#include "screen/windows/runtime.h"
#include "screen/windows/window.h"

namespace scr {

namespace {

std::unique_ptr<Window> list_window(const PickList& list) {
  int widest = static_cast<int>(list.title.size()) + 2;
  for (const std::string& e : list.entries) {
    widest = std::max(widest, static_cast<int>(e.size()) + 2);
  }
  // Two more columns hold the frame: a longest entry of 10 makes widest 12 and the window 14,
  // which leaves the lead blank and one blank at the right.
  const int cols = std::min(widest + 2, screen_cols());
  // The bottom row is the key bar's.
  const int rows = std::min(static_cast<int>(list.entries.size()) + 2, screen_rows() - 1);
  auto w = window_create((screen_rows() - 1 - rows) / 2, (screen_cols() - cols) / 2, rows, cols,
                         list.attr, &border_single);
  window_set_border_attr(*w, list.attr);
  window_set_title(*w, list.title, TitlePos::top_center, list.attr);
  return w;
}

}  // namespace

int pick_from_list(const PickList& list) {
  const int n = static_cast<int>(list.entries.size());
  // An empty list has no valid pos: the clamp of start below would get -1 as its upper bound.
  if (n == 0) {
    return -1;
  }
  std::unique_ptr<Window> w = list_window(list);
  window_show(*w);
  const detail::FocusScope focus(list.keys);
  const CursorShape shape_before = cursor_shape();
  cursor_set_shape(CursorShape::hidden);
  int pos = std::clamp(list.start, 0, n - 1);
  int top = 0;
  int taken = -1;
  for (bool open = true; open;) {
    detail::draw_entries(*w, list.entries, top, pos, " ");
    const KeyCode k = key_get();
    if (Routine r = list.keys.find(k)) {
      detail::type_ahead_reset();
      // taken is still -1 here, so a routine that leaves counts as nothing picked.
      if (r(nullptr) == Next::leave) {
        break;
      }
      continue;
    }
    if (k == key::enter || k == key::esc) {
      taken = k == key::enter ? pos : -1;
      open = false;
    } else if (const int to = detail::entry_moved_to(
                   list.entries, pos, k, std::max(1, window_text_rows(*w)), list.find_by_name);
               to >= 0) {
      pos = to;
    }
  }
  detail::type_ahead_reset();
  cursor_set_shape(shape_before);
  window_free(w);
  return taken;
}

}  // namespace scr
