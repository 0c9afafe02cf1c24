// The screen is composed bottom-up from the base and the shown windows:
// each window's text area, border, title and scroll bars, then its shadow
// over whatever lies under it.

#include <algorithm>

#include "screen/text/memfile.h"
#include "screen/windows/context.h"
#include "screen/windows/window.h"

namespace scr::detail {

namespace {

// Scroll-bar characters (code page 437).
constexpr std::uint8_t bar_track = 0xB0;
constexpr std::uint8_t bar_thumb = 0xDB;
constexpr std::uint8_t arrow_up = 0x18;
constexpr std::uint8_t arrow_down = 0x19;
constexpr std::uint8_t arrow_right = 0x1A;
constexpr std::uint8_t arrow_left = 0x1B;

void put(CellGrid& g, int r, int c, Cell cell) {
  if (g.contains(r, c)) {
    g.at(r, c) = cell;
  }
}

void draw_text_area(CellGrid& g, const Window& w) {
  int off = w.border ? 1 : 0;
  for (int r = 0; r < w.text.rows(); ++r) {
    for (int c = 0; c < w.text.cols(); ++c) {
      put(g, w.top + off + r, w.left + off + c, w.text.at(r, c));
    }
  }
}

void draw_border(CellGrid& g, const Window& w) {
  const BorderSet& b = *w.border;
  const std::uint8_t a = w.border_attr;
  const int bottom = w.top + w.rows - 1;
  const int right = w.left + w.cols - 1;
  for (int c = w.left + 1; c < right; ++c) {
    put(g, w.top, c, {b.top, a});
    put(g, bottom, c, {b.bottom, a});
  }
  for (int r = w.top + 1; r < bottom; ++r) {
    put(g, r, w.left, {b.left, a});
    put(g, r, right, {b.right, a});
  }
  put(g, w.top, w.left, {b.top_left, a});
  put(g, w.top, right, {b.top_right, a});
  put(g, bottom, right, {b.bottom_right, a});
  put(g, bottom, w.left, {b.bottom_left, a});
}

void draw_title(CellGrid& g, const Window& w) {
  if (w.title.empty() || w.cols < 3) {
    return;
  }
  const int room = w.cols - 2;
  const int len = std::min(static_cast<int>(w.title.size()), room);
  int row = w.top;
  int col = w.left + 1;
  switch (w.title_pos) {
    case TitlePos::bottom_left:
    case TitlePos::bottom_center:
    case TitlePos::bottom_right:
      row = w.top + w.rows - 1;
      break;
    default:
      break;
  }
  switch (w.title_pos) {
    case TitlePos::top_center:
    case TitlePos::bottom_center:
      col = w.left + (w.cols - len) / 2;
      break;
    case TitlePos::top_right:
    case TitlePos::bottom_right:
      col = w.left + w.cols - 1 - len;
      break;
    default:
      break;
  }
  for (int i = 0; i < len; ++i) {
    put(g, row, col + i, {static_cast<std::uint8_t>(w.title[i]), w.title_attr});
  }
}

// Where the thumb sits on a track of n cells for position pos of count.
int thumb_at(int pos, int count, int n) {
  if (count <= 1 || n <= 1) {
    return 0;
  }
  return std::clamp(pos, 0, count - 1) * (n - 1) / (count - 1);
}

int longest_line(const MemFile& mf) {
  int longest = 0;
  for (const std::string& line : mf.lines()) {
    longest = std::max(longest, static_cast<int>(line.size()));
  }
  return longest;
}

// The bars show the viewer's cursor line and column within the memory file
// (at the start when the window shows no memory file). Each bar fills the
// inside of its border edge: an arrow at each end, the track between.
void draw_scroll_bars(CellGrid& g, const Window& w) {
  const std::uint8_t a = w.border_attr;
  if ((w.options & opt_vscroll_bar) && w.rows >= 4) {
    const int col = w.left + w.cols - 1;
    const int first = w.top + 1;
    const int last = w.top + w.rows - 2;
    const int n = last - first - 1;
    put(g, first, col, {arrow_up, a});
    put(g, last, col, {arrow_down, a});
    const int count = w.mf ? mf_line_count(*w.mf) : 0;
    const int thumb = thumb_at(w.view_top + w.cur_row, count, n);
    for (int i = 0; i < n; ++i) {
      put(g, first + 1 + i, col, {i == thumb ? bar_thumb : bar_track, a});
    }
  }
  if ((w.options & opt_hscroll_bar) && w.cols >= 4) {
    const int row = w.top + w.rows - 1;
    const int first = w.left + 1;
    const int last = w.left + w.cols - 2;
    const int n = last - first - 1;
    put(g, row, first, {arrow_left, a});
    put(g, row, last, {arrow_right, a});
    const int count = w.mf ? longest_line(*w.mf) : 0;
    const int thumb = thumb_at(w.view_left + w.cur_col, count, n);
    for (int i = 0; i < n; ++i) {
      put(g, row, first + 1 + i, {i == thumb ? bar_thumb : bar_track, a});
    }
  }
}

void recolour(CellGrid& g, int r, int c) {
  if (g.contains(r, c)) {
    g.at(r, c).attr = shadow_attr;
  }
}

// Two columns down the right side from one row below the top to one row
// below the bottom, and the row below the bottom from two columns right of
// the left edge.
void draw_shadow(CellGrid& g, const Window& w) {
  const int below = w.top + w.rows;
  const int beside = w.left + w.cols;
  for (int r = w.top + 1; r <= below; ++r) {
    recolour(g, r, beside);
    recolour(g, r, beside + 1);
  }
  for (int c = w.left + 2; c < beside; ++c) {
    recolour(g, below, c);
  }
}

}  // namespace

CellGrid compose() {
  Context* ctx = context();
  CellGrid g = ctx->base;
  for (const Window* w : ctx->shown) {
    draw_text_area(g, *w);
    if (w->border) {
      draw_border(g, *w);
      draw_title(g, *w);
      draw_scroll_bars(g, *w);
    }
    if (w->shadow) {
      draw_shadow(g, *w);
    }
  }
  return g;
}

CursorState compose_cursor() {
  Context* ctx = context();
  CursorState cursor = ctx->cursor;
  for (auto it = ctx->shown.rbegin(); it != ctx->shown.rend(); ++it) {
    const Window* w = *it;
    if (w == ctx->message_area.get()) {
      continue;
    }
    if (w->options & opt_cursor_follows) {
      int off = w->border ? 1 : 0;
      cursor.row = w->top + off + w->cur_row;
      cursor.col = w->left + off + w->cur_col;
    }
    break;
  }
  return cursor;
}

}  // namespace scr::detail
