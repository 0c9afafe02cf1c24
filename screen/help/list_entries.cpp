/*
 * Draws a list around its highlighted entry and works out where a key moves that highlight. Both
 * positions belong to the caller: draw_entries corrects its top in place, and entry_moved_to
 * returns the new pos, or -1 for no move. The typed word is the state shared between calls, kept
 * while a search succeeds and cleared by a cursor key.
 */
#include "screen/help/list_entries.h"

#include <algorithm>

#include "screen/forms/object_model.h"
#include "screen/windows/runtime.h"

namespace scr::detail {

namespace {

std::uint8_t swapped(std::uint8_t a) {
  return static_cast<std::uint8_t>(((a & 0x0F) << 4) | (a >> 4));
}

}  // namespace

void draw_entries(Window& w, const std::vector<std::string>& entries, int& top, int pos,
                  std::string_view lead) {
  const int visible = std::max(1, window_text_rows(w));
  // The lowest top that shows pos puts it on the last row, the highest on the first: with 5 rows
  // and pos 7, top ends up in 3 to 7. A negative pos would cross the clamp's bounds.
  top = std::clamp(top, std::max(0, pos - visible + 1), pos);
  window_clear(w);
  const std::uint8_t attr = window_attr(w);
  const auto width = static_cast<std::size_t>(window_text_cols(w));
  const int n = static_cast<int>(entries.size());
  for (int r = 0; r < visible && top + r < n; ++r) {
    std::string text(lead);
    text += entries[static_cast<std::size_t>(top + r)];
    text.resize(width, ' ');
    window_write_attr(w, r, 0, text, top + r == pos ? swapped(attr) : attr);
  }
  const int edge = w.border ? 1 : 0;
  cursor_place(window_top(w) + edge + (pos - top), window_left(w) + edge);
}

int entry_moved_to(const std::vector<std::string>& entries, int pos, KeyCode k, int page,
                   ItemNamer namer) {
  const int last = static_cast<int>(entries.size()) - 1;
  if (last < 0) {
    error_tone();
    return -1;
  }
  int to = -1;
  switch (k) {
    case key::up:
      to = pos - 1;
      break;
    case key::down:
      to = pos + 1;
      break;
    case key::pgup:
      to = pos - page;
      break;
    case key::pgdn:
      to = pos + page;
      break;
    case key::home:
      to = 0;
      break;
    case key::end:
      to = last;
      break;
    default:
      if (printable_key(k)) {
        to = namer == nullptr ? type_ahead_find(entries, k)
                              : type_ahead_find(entries, k, [&](std::string_view typed) {
                                  return namer(entries, typed);
                                });
        // Returning here keeps the typed word, so the next letter can extend it.
        if (to >= 0) {
          return to;
        }
      }
      type_ahead_reset();
      error_tone();
      return -1;
  }
  type_ahead_reset();
  // Up on the first entry gives -1, which becomes 0: a move past either end stops there without a
  // tone.
  return std::clamp(to, 0, last);
}

}  // namespace scr::detail
