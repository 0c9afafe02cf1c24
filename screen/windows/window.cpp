/*
 * Keeps windows as state in memory and draws nothing on the screen itself. A window enters the
 * context's list when built and leaves it when destroyed; showing it puts it on a second list
 * whose last entry is on top. Size and border changes go through fit_text, which rebuilds the cell
 * grid, and the writing functions then change cells and cursor inside that grid. Attribute and
 * border must be set before the grid is filled, the order window_create keeps.
 */
#include "screen/windows/window.h"

#include <algorithm>

#include "screen/text/memfile.h"
#include "screen/windows/context.h"
#include "screen/windows/runtime.h"

namespace scr {

namespace {

int border_width(const Window& w) {
  return w.border ? 1 : 0;
}

// A centred coordinate: (screen size - window size) / 2, never negative.
int resolve(int pos, int size, int screen) {
  // Covers -2 and below, since centred is -1: with 25 screen rows, -4 gives row 21.
  if (pos < centred) {
    return std::max(0, screen + pos);  // from the bottom or right edge
  }
  return pos == centred ? std::max(0, (screen - size) / 2) : pos;
}

// The text area follows the window's size and border, keeping what still
// fits.
void fit_text(Window& w) {
  int rows = std::max(0, w.rows - 2 * border_width(w));
  int cols = std::max(0, w.cols - 2 * border_width(w));
  if (rows == w.text.rows() && cols == w.text.cols()) {
    return;
  }
  // The new grid starts as blanks in the current attribute, then the shared top-left part is
  // copied over; a bordered 10 by 40 window has 8 by 38 cells.
  CellGrid text(rows, cols, Cell{' ', w.attr});
  for (int r = 0; r < std::min(rows, w.text.rows()); ++r) {
    for (int c = 0; c < std::min(cols, w.text.cols()); ++c) {
      text.at(r, c) = w.text.at(r, c);
    }
  }
  w.text = std::move(text);
  // The inner max keeps the upper bound at 0 for an empty area, as std::clamp needs its bounds in
  // order.
  w.cur_row = std::clamp(w.cur_row, 0, std::max(0, rows - 1));
  w.cur_col = std::clamp(w.cur_col, 0, std::max(0, cols - 1));
}

void scroll_up(Window& w) {
  // Top to bottom, so each row is read before it is overwritten.
  for (int r = 1; r < w.text.rows(); ++r) {
    for (int c = 0; c < w.text.cols(); ++c) {
      w.text.at(r - 1, c) = w.text.at(r, c);
    }
  }
  if (w.text.rows() > 0) {
    for (int c = 0; c < w.text.cols(); ++c) {
      w.text.at(w.text.rows() - 1, c) = Cell{' ', w.attr};
    }
  }
}

// Clips to one row without wrapping: at column -3, "abcdef" shows "def" from column 0. The cursor
// ends after the text, held to the last column; a row outside the area changes nothing.
void put_text(Window& w, int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 0 || row >= w.text.rows()) {
    return;
  }
  for (char ch : text) {
    if (col >= w.text.cols()) {
      break;
    }
    if (col >= 0) {
      w.text.at(row, col) = Cell{static_cast<std::uint8_t>(ch), attr};
    }
    ++col;
  }
  w.cur_row = row;
  w.cur_col = std::clamp(col, 0, std::max(0, w.text.cols() - 1));
}

}  // namespace

namespace detail {

void window_register(Window* w) {
  if (Context* c = context()) {
    c->windows.push_back(w);
  }
}

// Drops the raw pointers from both lists, so that neither keeps one to a destroyed window.
void window_unregister(Window* w) {
  if (Context* c = context()) {
    std::erase(c->windows, w);
    std::erase(c->shown, w);
  }
}

// Places the window from its asked position again, then pulls it in to fit: asked row 20 with 10
// rows on a 25-row screen gives 15. A window larger than the screen starts at 0.
void window_follow_screen(Window& w) {
  w.top =
      std::max(0, std::min(resolve(w.asked_top, w.rows, screen_rows()), screen_rows() - w.rows));
  w.left =
      std::max(0, std::min(resolve(w.asked_left, w.cols, screen_cols()), screen_cols() - w.cols));
}

}  // namespace detail

Window::Window() {
  detail::window_register(this);
}

Window::~Window() {
  detail::window_unregister(this);
}

std::unique_ptr<Window> window_create(int top, int left, int rows, int cols, std::uint8_t attr,
                                      const BorderSet* border) {
  auto w = std::make_unique<Window>();
  w->attr = attr;
  w->border_attr = attr;
  w->title_attr = attr;
  if (border) {
    w->border = *border;
  }
  window_place(*w, top, left, rows, cols);
  return w;
}

void window_place(Window& w, int top, int left, int rows, int cols) {
  // An empty grid leaves fit_text no old text to copy.
  w.text = CellGrid();
  window_reshape(w, top, left, rows, cols);
  window_clear(w);
}

void window_reshape(Window& w, int top, int left, int rows, int cols) {
  // Taken before fit_text, which may pull the cursor in.
  const int line = w.view_top + w.cur_row;  // of the memory file, under the cursor
  const int col = w.view_left + w.cur_col;
  w.rows = std::max(rows, 1);
  w.cols = std::max(cols, 1);
  w.asked_top = top;
  w.asked_left = left;
  w.top = resolve(top, w.rows, screen_rows());
  w.left = resolve(left, w.cols, screen_cols());
  fit_text(w);
  if (w.mf != nullptr) {
    // The view keeps its first line and column unless the cursor's would
    // leave it.
    const int text_rows = std::max(1, w.text.rows());
    const int text_cols = std::max(1, w.text.cols());
    w.view_top = std::clamp(w.view_top, std::max(0, line - text_rows + 1), line);
    w.view_left = std::clamp(w.view_left, std::max(0, col - text_cols + 1), col);
    w.cur_row = line - w.view_top;
    w.cur_col = col - w.view_left;
  }
}

void window_free(std::unique_ptr<Window>& w) {
  w.reset();
}

void window_show(Window& w) {
  if (detail::Context* c = detail::context()) {
    // Removed first, so a window already shown moves to the top and is listed once.
    std::erase(c->shown, &w);
    c->shown.push_back(&w);
    w.displayed = true;
  }
}

void window_show_over(Window& w, const Window& under) {
  detail::Context* c = detail::context();
  if (c == nullptr) {
    return;
  }
  std::erase(c->shown, &w);
  auto at = std::find(c->shown.begin(), c->shown.end(), &under);
  c->shown.insert(at == c->shown.end() ? at : at + 1, &w);
  w.displayed = true;
}

void window_open(Window& w) {
  window_clear(w);
  window_show(w);
}

void window_hide(Window& w) {
  if (detail::Context* c = detail::context()) {
    std::erase(c->shown, &w);
  }
  w.displayed = false;
}

bool window_displayed(const Window& w) {
  return w.displayed;
}

void window_clear(Window& w) {
  w.text.fill(Cell{' ', w.attr});
  w.cur_row = 0;
  w.cur_col = 0;
}

void window_write(Window& w, std::string_view text) {
  if (w.text.rows() == 0 || w.text.cols() == 0) {
    return;
  }
  for (char ch : text) {
    if (ch == '\r') {
      w.cur_col = 0;
      continue;
    }
    // The wrap waits for the next character, so text that exactly fills the last row does not
    // scroll yet, and a newline right after it moves down one row, not two.
    if (ch == '\n' || w.cur_col >= w.text.cols()) {
      w.cur_col = 0;
      if (++w.cur_row >= w.text.rows()) {
        scroll_up(w);
        w.cur_row = w.text.rows() - 1;
      }
      if (ch == '\n') {
        continue;
      }
    }
    w.text.at(w.cur_row, w.cur_col) = Cell{static_cast<std::uint8_t>(ch), w.attr};
    ++w.cur_col;
  }
}

void window_write_at(Window& w, int row, int col, std::string_view text) {
  window_write_attr(w, row, col, text, w.attr);
}

void window_write_attr(Window& w, int row, int col, std::string_view text, std::uint8_t attr) {
  if (col == centred) {
    // In 20 columns, "Help" starts at 8; text wider than the area starts at 0 and is cut at the
    // right.
    col = std::max(0, (w.text.cols() - static_cast<int>(text.size())) / 2);
  }
  put_text(w, row, col, text, attr);
}

void window_set_cursor(Window& w, int row, int col) {
  w.cur_row = std::clamp(row, 0, std::max(0, w.text.rows() - 1));
  w.cur_col = std::clamp(col, 0, std::max(0, w.text.cols() - 1));
}

int window_cursor_row(const Window& w) {
  return w.cur_row;
}
int window_cursor_col(const Window& w) {
  return w.cur_col;
}

void window_set_attr(Window& w, std::uint8_t attr) {
  w.attr = attr;
}
std::uint8_t window_attr(const Window& w) {
  return w.attr;
}

void window_set_border(Window& w, const BorderSet* border) {
  if (border) {
    w.border = *border;
  } else {
    w.border.reset();
  }
  // The border takes its cells from the text area, so the area is refitted at once; the outer size
  // stays.
  fit_text(w);
}

void window_set_border_attr(Window& w, std::uint8_t attr) {
  w.border_attr = attr;
}

void window_set_title(Window& w, std::string_view title, TitlePos pos, std::uint8_t attr) {
  w.title = std::string(title);
  w.title_pos = pos;
  w.title_attr = attr;
}

void window_set_shadow(Window& w, bool on) {
  w.shadow = on;
}
void window_set_options(Window& w, unsigned bits) {
  w.options |= bits;
}
void window_clear_options(Window& w, unsigned bits) {
  w.options &= ~bits;
}
unsigned window_options(const Window& w) {
  return w.options;
}
void window_set_key_labels(Window& w, bool on) {
  w.key_labels = on;
}

Window* window_at(int row, int col) {
  const detail::Context* c = detail::context();
  if (c == nullptr) {
    return nullptr;
  }
  // From the back, the top of the stack, so the first hit is the window in front.
  for (auto it = c->shown.rbegin(); it != c->shown.rend(); ++it) {
    Window* w = *it;
    if (row >= w->top && row < w->top + w->rows && col >= w->left && col < w->left + w->cols) {
      return w;
    }
  }
  return nullptr;
}

// The outputs are written even when it returns false. In a bordered window at 5,10, cell 6,12
// gives 0,1.
bool window_text_cell(const Window& w, int row, int col, int& text_row, int& text_col) {
  const int edge = border_width(w);
  text_row = row - w.top - edge;
  text_col = col - w.left - edge;
  return w.text.contains(text_row, text_col);
}

void window_set_help(Window& w, std::string_view topic) {
  w.help = std::string(topic);
}
const std::string& window_help(const Window& w) {
  return w.help;
}

int window_top(const Window& w) {
  return w.top;
}
int window_left(const Window& w) {
  return w.left;
}
int window_rows(const Window& w) {
  return w.rows;
}
int window_cols(const Window& w) {
  return w.cols;
}
int window_text_rows(const Window& w) {
  return w.text.rows();
}
int window_text_cols(const Window& w) {
  return w.text.cols();
}

void window_set_mf(Window& w, MemFile* mf) {
  // Borrowed, not owned: mf_free clears this pointer when the file is released.
  w.mf = mf;
  w.view_top = 0;
  w.view_left = 0;
  w.cur_row = 0;
  w.cur_col = 0;
}

MemFile* window_mf(const Window& w) {
  return w.mf;
}

void mf_free(std::unique_ptr<MemFile>& mf) {
  if (!mf) {
    return;
  }
  // A window that still shows it must not keep a dangling pointer.
  if (detail::Context* c = detail::context()) {
    // Goes through the registered windows, hidden ones too, as a hidden one may be shown again.
    for (Window* w : c->windows) {
      if (w->mf == mf.get()) {
        w->mf = nullptr;
      }
    }
  }
  mf.reset();
}

}  // namespace scr
