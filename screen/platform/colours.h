#pragma once
// DOS attributes on a terminal: the 16 CGA colours as the terminal's
// colour numbers, bold for bright colours where only eight exist, and
// without colours (or with NO_COLOR set) reverse video for what stands out
// by its background, so that a highlight stays visible.

#include <cstdint>

namespace scr {

enum class ColourMode { none, eight, sixteen };

// How a DOS attribute is drawn: its foreground and background as the
// terminal's colour numbers (ANSI order: red = 1, blue = 4), or the
// terminal's own colours for light grey on black, and the video
// attributes.
struct CellLook {
  bool own_colours = false;  // light grey on black: as an erased screen shows
  short fg = 0;
  short bg = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook cell_look(std::uint8_t attr, ColourMode mode);

// The mode a terminal with `colours` colours and `pairs` colour
// combinations gets.
ColourMode colour_mode(bool has_colours, int colours, int pairs, bool no_color);

}  // namespace scr
