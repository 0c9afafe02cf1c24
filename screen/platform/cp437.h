#pragma once
// Code page 437, the PC's character set, as a terminal shows it: the
// Unicode character of every byte, an ASCII stand-in for terminals whose
// locale is not UTF-8, and the way back for typed characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scr {

// 0x00 shows as a blank; 0x01..0x1F and 0x7F are the PC's glyphs.
char32_t cp437_to_unicode(std::uint8_t byte);
// Printable ASCII stays; box lines become - | +, blocks #, letters with
// accents their base letter; anything else '?'.
char cp437_to_ascii(std::uint8_t byte);
// The byte that shows as `ch` (bytes 0x20..0xFF), if any.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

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

// Whole texts, for programs that read and write UTF-8 outside the screen:
// every byte as its character; and back, no value when a character has no
// byte or the text is not UTF-8.
std::string cp437_to_utf8(std::string_view bytes);
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace scr
