// The memory-file viewer: a window onto the lines of a memory file with a
// cursor that moves by line and column; the view scrolls when the cursor
// would leave it.

#include "screen/viewer/viewer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform/cp437.h"
#include "screen/text/memfile.h"
#include "screen/windows/context.h"
#include "screen/windows/keytable.h"
#include "screen/windows/runtime.h"
#include "screen/windows/window.h"

namespace scr {

namespace {

// Lines a notch of the mouse wheel scrolls.
constexpr int wheel_lines = 3;

// The windows mf_view is running in, innermost last.
std::vector<Window*>& viewing() {
  static std::vector<Window*> windows;
  return windows;
}

class Viewing {
 public:
  explicit Viewing(Window& w) : w_(w) { viewing().push_back(&w); }
  ~Viewing() { std::erase(viewing(), &w_); }
  Viewing(const Viewing&) = delete;
  Viewing& operator=(const Viewing&) = delete;

 private:
  Window& w_;
};

int line_count(const Window& w) {
  return w.mf ? mf_line_count(*w.mf) : 0;
}

// The widest the view may scroll to: the longest line, or the window.
int content_cols(const Window& w) {
  int longest = 0;
  if (w.mf) {
    for (const std::string& line : w.mf->lines()) {
      longest = std::max(longest, static_cast<int>(line.size()));
    }
  }
  return std::max(longest, window_text_cols(w));
}

// Keep the cursor on a line that exists and the view around the cursor
// (the memory file may have changed under a key routine).
void clamp_view(Window& w) {
  const int h = std::max(1, window_text_rows(w));
  const int wd = std::max(1, window_text_cols(w));
  const int count = line_count(w);
  int line = std::clamp(w.view_top + w.cur_row, 0, std::max(0, count - 1));
  int col = std::clamp(w.view_left + w.cur_col, 0, std::max(0, content_cols(w) - 1));
  w.view_top = std::clamp(w.view_top, std::max(0, line - h + 1), line);
  w.view_left = std::clamp(w.view_left, std::max(0, col - wd + 1), col);
  w.cur_row = line - w.view_top;
  w.cur_col = col - w.view_left;
}

void draw(Window& w) {
  const int h = window_text_rows(w);
  const int wd = window_text_cols(w);
  w.text.fill(Cell{' ', w.attr});
  for (int r = 0; r < h; ++r) {
    const std::string& line = w.mf ? mf_line(*w.mf, w.view_top + r) : std::string();
    for (int c = 0; c < wd; ++c) {
      const auto i = static_cast<std::size_t>(w.view_left + c);
      if (i >= line.size()) {
        break;
      }
      w.text.at(r, c) = Cell{static_cast<std::uint8_t>(line[i]), w.attr};
    }
  }
  const int off = w.border ? 1 : 0;
  cursor_place(w.top + off + w.cur_row, w.left + off + w.cur_col);
}

// Moves the cursor to line, col of the memory file; the view follows.
void move_to(Window& w, int line, int col) {
  const int count = line_count(w);
  line = std::clamp(line, 0, std::max(0, count - 1));
  col = std::clamp(col, 0, std::max(0, content_cols(w) - 1));
  const int h = std::max(1, window_text_rows(w));
  const int wd = std::max(1, window_text_cols(w));
  if (line < w.view_top) {
    w.view_top = line;
  } else if (line >= w.view_top + h) {
    w.view_top = line - h + 1;
  }
  if (col < w.view_left) {
    w.view_left = col;
  } else if (col >= w.view_left + wd) {
    w.view_left = col - wd + 1;
  }
  w.cur_row = line - w.view_top;
  w.cur_col = col - w.view_left;
}

// A page: the view moves by a window height and the cursor keeps its row;
// at the first or last page the cursor goes to the first or last line.
void page(Window& w, int dir) {
  const int h = std::max(1, window_text_rows(w));
  const int count = line_count(w);
  const int max_top = std::max(0, count - h);
  const int top = std::clamp(w.view_top + dir * h, 0, max_top);
  if (top == w.view_top) {
    move_to(w, dir < 0 ? 0 : count - 1, w.view_left + w.cur_col);
    return;
  }
  w.view_top = top;
  clamp_view(w);
}

// Built-in keys; false for a key the viewer has no use for.
bool built_in(Window& w, KeyCode k) {
  const int line = w.view_top + w.cur_row;
  const int col = w.view_left + w.cur_col;
  switch (k) {
    case key::up:
      move_to(w, line - 1, col);
      return true;
    case key::down:
      move_to(w, line + 1, col);
      return true;
    case key::left:
      move_to(w, line, col - 1);
      return true;
    case key::right:
      move_to(w, line, col + 1);
      return true;
    case key::pgup:
      page(w, -1);
      return true;
    case key::pgdn:
      page(w, +1);
      return true;
    case key::home:
      w.view_top = w.view_left = 0;
      w.cur_row = w.cur_col = 0;
      return true;
    case key::end:
      move_to(w, line_count(w) - 1, 0);
      return true;
    default:
      return false;
  }
}

// The wheel scrolls the view a few lines, the cursor keeping its place in
// the window where it can; a click puts the cursor on the cell.
void mouse_action(Window& w, const MouseEvent& m) {
  if (const int notch = m.wheel(); notch != 0) {
    const int h = std::max(1, window_text_rows(w));
    const int max_top = std::max(0, line_count(w) - h);
    const int top = std::clamp(w.view_top + notch * wheel_lines, 0, max_top);
    if (top == w.view_top) {
      move_to(w, notch < 0 ? 0 : line_count(w) - 1, w.view_left + w.cur_col);
      return;
    }
    w.view_top = top;
    clamp_view(w);
    return;
  }
  int r = 0;
  int c = 0;
  if (window_at(m.row, m.col) == &w && window_text_cell(w, m.row, m.col, r, c)) {
    move_to(w, w.view_top + r, w.view_left + c);
  }
}

}  // namespace

namespace detail {

// A view keeps its first line and its cursor's line: a resize only shows
// more or fewer of the lines around them.
void views_resized() {
  for (Window* w : viewing()) {
    if (window_displayed(*w)) {
      clamp_view(*w);
      draw(*w);
    }
  }
}

}  // namespace detail

int mf_view(Window& w, const KeyTable& keys) {
  Viewing running(w);
  const detail::FocusScope focus(keys);
  window_show(w);
  KeyCode k = key::esc;
  for (;;) {
    clamp_view(w);
    draw(w);
    k = input_get();
    if (k == key::mouse) {
      mouse_action(w, mouse_last());
      continue;
    }
    if (Routine r = keys.find(k)) {
      if (r(nullptr) == Next::leave) {
        break;
      }
      if (!window_displayed(w)) {
        window_show(w);  // shown for as long as the viewer runs
      }
      continue;
    }
    if (k == key::esc || k == key::f10) {
      break;
    }
    if (!built_in(w, k)) {
      error_tone();
    }
  }
  window_hide(w);
  return k;
}

namespace {

// A control byte of the text (a planted history could hold printer
// commands) goes to the printer as its stand-in on a terminal without the
// character; the job holds only printable bytes, the printed form's own
// TABs, CR and LF.
std::string printable(std::string_view line) {
  std::string out(line);
  for (char& c : out) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      c = cp437_to_ascii(byte);
    }
  }
  return out;
}

}  // namespace

bool mf_view_move(Window& w, KeyCode k) {
  if (!window_displayed(w) || !built_in(w, k)) {
    return false;
  }
  clamp_view(w);
  draw(w);
  return true;
}

bool mf_print(const MemFile& mf, const PrintWait& wait) {
  MemFile shown(mf_line_count(mf), mf_width(mf));
  for (const std::string& line : mf.lines()) {
    shown.lines().push_back(printable(line));
  }
  return printer().print(mf_print_text(shown), wait);
}

}  // namespace scr
