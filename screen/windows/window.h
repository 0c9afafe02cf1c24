#pragma once
// Windows: rectangles on the screen with an optional border, a title, a
// text area with its own cursor, option bits, a help topic and an optional
// drop shadow. Shown windows form a stack; the screen is composed from the
// bottom up, so what lay under a window comes back when it goes.
//
// Geometry: top, left, rows and cols give the whole window, border
// included; the text area is inside the border (the whole window when
// there is none). Text-area positions count from 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screen/platform/terminal.h"

namespace scr {

class MemFile;

// Border characters in code page 437, in the order top, bottom, left,
// right, top-left, top-right, bottom-right, bottom-left.
struct BorderSet {
  std::uint8_t top, bottom, left, right, top_left, top_right, bottom_right, bottom_left;
  friend bool operator==(const BorderSet&, const BorderSet&) = default;
};
inline constexpr BorderSet border_double{0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xBC, 0xC8};
inline constexpr BorderSet border_single{0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0};
inline constexpr BorderSet border_block{0xDF, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};

// Option bits.
inline constexpr unsigned opt_cursor_follows = 0x0008;  // screen cursor follows the window's
inline constexpr unsigned opt_hscroll_bar = 0x2000;     // scroll bar in the bottom border
inline constexpr unsigned opt_vscroll_bar = 0x4000;     // scroll bar in the right border

enum class TitlePos { top_left, top_center, top_right, bottom_left, bottom_center, bottom_right };

// The drop shadow: a strip two columns wide down the right side starting
// one row below the top, and a strip one row high along the bottom
// starting two columns right of the left edge, recoloured to 0x17 with
// their characters kept.
inline constexpr std::uint8_t shadow_attr = 0x17;

inline constexpr int centred = -1;  // for top or left: centre on the screen
// A top or left below that counts from the screen's bottom or right edge:
// -4 is the fourth row from the bottom, whatever the screen's size.

// The window's state. The library's own modules (the compositor, the
// viewer, forms and menus) work on these fields; the program uses the
// window_* operations only.
struct Window {
  Window();  // known to the library, so a released memory file can be detached
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();  // leaves the stack of shown windows

  int top = 0;
  int left = 0;
  // Where it was asked to be (centred kept as such), so that a resize can
  // place it again as it would be placed on the new screen.
  int asked_top = 0;
  int asked_left = 0;
  int rows = 0;
  int cols = 0;
  std::uint8_t attr = 0x07;
  std::uint8_t border_attr = 0x07;
  std::optional<BorderSet> border;
  std::string title;
  TitlePos title_pos = TitlePos::top_center;
  std::uint8_t title_attr = 0x07;
  bool shadow = false;
  unsigned options = 0;
  std::string help;
  CellGrid text;  // the text area
  int cur_row = 0;
  int cur_col = 0;
  MemFile* mf = nullptr;  // shown by the viewer
  int view_top = 0;       // first memory-file line shown
  int view_left = 0;      // first column shown
  bool displayed = false;
  // Its text names keys ("<F1> Help"): a click on such a label is that key.
  bool key_labels = false;
};

// --- creating, placing, freeing ---
std::unique_ptr<Window> window_create(int top, int left, int rows, int cols, std::uint8_t attr,
                                      const BorderSet* border);
void window_place(Window& w, int top, int left, int rows, int cols);  // text area is cleared
// As window_place, but keeping the text, the cursor and the view of a
// memory file as far as they still fit: for following a new screen size.
void window_reshape(Window& w, int top, int left, int rows, int cols);
void window_free(std::unique_ptr<Window>& w);  // takes it off the screen; null is fine

// --- on and off the screen ---
void window_show(Window& w);  // on top of the stack, contents as they are
// Right above `under` in the stack (on top when `under` is not shown): a
// part of a window that comes and goes with it, under what covers it.
void window_show_over(Window& w, const Window& under);
void window_open(Window& w);  // cleared, then shown on top
void window_hide(Window& w);  // off the screen; contents kept
bool window_displayed(const Window& w);

// --- text ---
void window_clear(Window& w);                         // blanks in the text attribute, cursor to 0,0
void window_write(Window& w, std::string_view text);  // at the window cursor, which advances
// At row, col of the text area; col centred (-1) centres the text on the row.
void window_write_at(Window& w, int row, int col, std::string_view text);
void window_write_attr(Window& w, int row, int col, std::string_view text, std::uint8_t attr);
void window_set_cursor(Window& w, int row, int col);
int window_cursor_row(const Window& w);
int window_cursor_col(const Window& w);

// --- look ---
void window_set_attr(Window& w, std::uint8_t attr);
std::uint8_t window_attr(const Window& w);
void window_set_border(Window& w, const BorderSet* border);  // null: no border
void window_set_border_attr(Window& w, std::uint8_t attr);
void window_set_title(Window& w, std::string_view title, TitlePos pos, std::uint8_t attr);
void window_set_shadow(Window& w, bool on);
void window_set_options(Window& w, unsigned bits);
void window_clear_options(Window& w, unsigned bits);
unsigned window_options(const Window& w);
void window_set_help(Window& w, std::string_view topic);
const std::string& window_help(const Window& w);

// --- geometry ---
int window_top(const Window& w);
int window_left(const Window& w);
int window_rows(const Window& w);  // whole window
int window_cols(const Window& w);
int window_text_rows(const Window& w);  // text area
int window_text_cols(const Window& w);

// --- the mouse ---
// The text of the window names keys as a key bar does (key_labels.h): a
// click on a label reads as a press of its key.
void window_set_key_labels(Window& w, bool on);
// The shown window on top at a screen cell (its border included, its
// shadow not), or null.
Window* window_at(int row, int col);
// The text-area position of a screen cell; false when the cell is outside
// the text area.
bool window_text_cell(const Window& w, int row, int col, int& text_row, int& text_col);

// --- a memory file shown in the window (the viewer, memfile.h) ---
// The view then starts at the first line and the first column.
void window_set_mf(Window& w, MemFile* mf);
MemFile* window_mf(const Window& w);
// Releases a memory file (null is fine); a window that showed it shows
// nothing then.
void mf_free(std::unique_ptr<MemFile>& mf);

}  // namespace scr
