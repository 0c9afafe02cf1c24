#include "screen/platform/colours.h"

namespace scr {

namespace {

// DOS colour numbers (blue = 1, red = 4) to the terminal's (red = 1,
// blue = 4).
constexpr short terminal_colour[8] = {
    0 /* black */, 4 /* blue */,    2 /* green */,  6 /* cyan */,
    1 /* red */,   5 /* magenta */, 3 /* yellow */, 7 /* white */};

// How bright a CGA colour looks, to decide the highlight without colour.
int brightness(int c) {
  static constexpr int base[8] = {0, 11, 59, 70, 30, 41, 60, 85};
  return base[c & 7] + ((c & 8) ? 40 : 0);
}

// The darkest background that sets text apart from the screen's own
// (black, blue, red, magenta).
constexpr int light_background = 2;  // green

}  // namespace

CellLook cell_look(std::uint8_t attr, ColourMode mode) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  CellLook look;
  if (mode == ColourMode::none) {
    if (brightness(bg) > brightness(fg)) {
      look.reverse = true;  // a highlight stays visible
    } else {
      look.bold = (fg & 8) != 0;
      look.underline = brightness(bg) >= brightness(light_background);
    }
    return look;
  }
  constexpr int light_grey = 0x07;
  if (mode == ColourMode::sixteen) {
    look.fg = static_cast<short>(terminal_colour[fg & 7] + ((fg & 8) ? 8 : 0));
    look.bg = static_cast<short>(terminal_colour[bg & 7] + ((bg & 8) ? 8 : 0));
    look.own_colours = fg == light_grey && bg == 0;
  } else {
    // Eight colours: a bright foreground becomes bold, the background
    // loses its brightness.
    look.bold = (fg & 8) != 0;
    look.fg = terminal_colour[fg & 7];
    look.bg = terminal_colour[bg & 7];
    look.own_colours = (fg & 7) == light_grey && (bg & 7) == 0;
  }
  return look;
}

ColourMode colour_mode(bool has_colours, int colours, int pairs, bool no_color) {
  if (no_color || !has_colours) {
    return ColourMode::none;
  }
  if (colours >= 16 && pairs >= 256) {
    return ColourMode::sixteen;
  }
  if (colours >= 8 && pairs >= 64) {
    return ColourMode::eight;
  }
  return ColourMode::none;
}

}  // namespace scr
