#include "screen/help/pick_list.h"

#include <algorithm>
#include <cstdint>

#include "screen/windows/context.h"
#include "screen/windows/runtime.h"
#include "screen/windows/window.h"

namespace scr {

namespace {

std::uint8_t swapped(std::uint8_t a) {
  return static_cast<std::uint8_t>(((a & 0x0F) << 4) | (a >> 4));
}

std::unique_ptr<Window> list_window(const PickList& list) {
  int widest = static_cast<int>(list.title.size()) + 2;
  for (const std::string& e : list.entries) {
    widest = std::max(widest, static_cast<int>(e.size()) + 2);
  }
  const int cols = std::min(widest + 2, screen_cols());
  // The bottom row is the key bar's.
  const int rows = std::min(static_cast<int>(list.entries.size()) + 2, screen_rows() - 1);
  auto w = window_create((screen_rows() - 1 - rows) / 2, (screen_cols() - cols) / 2, rows, cols,
                         list.attr, &border_single);
  window_set_border_attr(*w, list.attr);
  window_set_title(*w, list.title, TitlePos::top_center, list.attr);
  return w;
}

// The entries from `top`, the one at `pos` highlighted, the cursor on it.
void draw(Window& w, const PickList& list, int top, int pos) {
  window_clear(w);
  const int visible = window_text_rows(w);
  const int width = window_text_cols(w);
  for (int r = 0; r < visible && top + r < static_cast<int>(list.entries.size()); ++r) {
    std::string text = " " + list.entries[static_cast<std::size_t>(top + r)];
    text.resize(static_cast<std::size_t>(width), ' ');
    window_write_attr(w, r, 0, text, top + r == pos ? swapped(list.attr) : list.attr);
  }
  cursor_place(window_top(w) + 1 + (pos - top), window_left(w) + 1);
}

}  // namespace

int pick_from_list(const PickList& list) {
  const int n = static_cast<int>(list.entries.size());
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
    const int visible = std::max(1, window_text_rows(*w));
    top = std::clamp(top, std::max(0, pos - visible + 1), pos);
    draw(*w, list, top, pos);
    const KeyCode k = key_get();
    if (Routine r = list.keys.find(k)) {
      if (r(nullptr) == Next::leave) {
        break;
      }
      continue;
    }
    switch (k) {
      case key::up:
        pos = std::max(pos - 1, 0);
        break;
      case key::down:
        pos = std::min(pos + 1, n - 1);
        break;
      case key::pgup:
        pos = std::max(pos - visible, 0);
        break;
      case key::pgdn:
        pos = std::min(pos + visible, n - 1);
        break;
      case key::home:
        pos = 0;
        break;
      case key::end:
        pos = n - 1;
        break;
      case key::enter:
        taken = pos;
        open = false;
        break;
      case key::esc:
        open = false;
        break;
      default:
        error_tone();
        break;
    }
  }
  cursor_set_shape(shape_before);
  window_free(w);
  return taken;
}

}  // namespace scr
