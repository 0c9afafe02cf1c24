#pragma once
// DOS attributes on a terminal: the 16 CGA colours as curses colour pairs,
// bold for bright colours where only eight exist, and without colours
// (or with NO_COLOR set) reverse video for what stands out by its
// background, so that a highlight stays visible.

#include <cstdint>

namespace scr {

enum class ColourMode { none, eight, sixteen };

// How a DOS attribute is drawn: the curses colour pair (0 is the
// terminal's default pair, light grey on black) with its foreground and
// background as curses colour numbers, and the video attributes.
struct CellLook {
  short pair = 0;
  short fg = 0;
  short bg = 0;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// Pair numbers stay below 256 (sixteen colours) or 64 (eight).
CellLook cell_look(std::uint8_t attr, ColourMode mode);

// The mode a terminal with `colours` colours and `pairs` pairs gets.
ColourMode colour_mode(bool has_colours, int colours, int pairs, bool no_color);

}  // namespace scr
