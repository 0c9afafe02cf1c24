#pragma once
// Code page 437, the PC's character set, as a terminal shows it: the
// Unicode character of every byte, an ASCII stand-in for terminals whose
// locale is not UTF-8, and the way back for typed characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "units/base/code_page.h"

namespace scr {

// The characters themselves are the catalogue's code page.
using kvx::cp437_to_unicode;
using kvx::cp437_to_utf8;
using kvx::unicode_to_cp437;
using kvx::utf8_to_cp437;

// Printable ASCII stays; box lines become - | +, blocks #, letters with
// accents their base letter; anything else '?'.
char cp437_to_ascii(std::uint8_t byte);

// What a byte is among the characters a terminal's own alternate character
// set draws (terminfo's acsc), for terminals whose locale lacks the character:
// double lines become single ones, the three shades one checkerboard.
enum class LineGlyph {
  none,
  hline,
  vline,
  ulcorner,
  urcorner,
  llcorner,
  lrcorner,
  ltee,
  rtee,
  ttee,
  btee,
  plus,
  block,
  ckboard,
  degree,
  plminus,
  bullet,
  uarrow,
  darrow,
  larrow,
  rarrow,
  lequal,
  gequal,
  pi,
  sterling,
  diamond,
};
LineGlyph cp437_line_glyph(std::uint8_t byte);

}  // namespace scr
