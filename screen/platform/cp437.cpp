#include "screen/platform/cp437.h"

#include <array>
#include <iterator>

namespace scr {

namespace {

// ASCII stand-ins for 0x80..0xFF.
constexpr char high_ascii[129] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    ":%#|++++++|+++++"   // 0xB0
    "++++++++++++++++"   // 0xC0 (corners and tees; the two lines below)
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFTOd8fen"   // 0xE0
    "=+><||/=o..V32# ";  // 0xF0 (0xFC: the cubic units' superscript three)

// Indexed by the byte itself, 0x00..0x1F: 0x18 gives '^' and 0x1B gives '<'.
constexpr char low_ascii[33] = " @@****o*o*?*!!*><|!PS_|^v><L-^v";

}  // namespace

char cp437_to_ascii(std::uint8_t byte) {
  if (byte < 0x20) {
    return low_ascii[byte];
  }
  if (byte < 0x7F) {
    return static_cast<char>(byte);
  }
  // Belongs to neither table: high_ascii starts at 0x80, so 0x7F would index -1.
  if (byte == 0x7F) {
    return '^';
  }
  // The two straight lines must be caught before the lookup, since high_ascii holds '+' for them.
  if (byte == 0xC4) {
    return '-';
  }
  if (byte == 0xCD) {
    return '=';
  }
  return high_ascii[byte - 0x80];
}

LineGlyph cp437_line_glyph(std::uint8_t byte) {
  using G = LineGlyph;
  // 0xB3..0xDA: the box-drawing characters, single and double.
  static constexpr G boxes[] = {
      G::vline,    G::rtee,     G::rtee,     G::rtee,     G::urcorner, G::urcorner, G::rtee,
      G::vline,    G::urcorner, G::lrcorner, G::lrcorner, G::lrcorner, G::urcorner,  // ..0xBF
      G::llcorner, G::btee,     G::ttee,     G::ltee,     G::hline,    G::plus,     G::ltee,
      G::ltee,     G::llcorner, G::ulcorner, G::btee,     G::ttee,     G::ltee,     G::hline,
      G::plus,     G::btee,  // ..0xCF
      G::btee,     G::ttee,     G::ttee,     G::llcorner, G::llcorner, G::ulcorner, G::ulcorner,
      G::plus,     G::plus,     G::lrcorner, G::ulcorner,  // ..0xDA
  };
  // Catches a dropped or added entry, which would shift the later glyphs; two swapped entries
  // still pass.
  static_assert(std::size(boxes) == 0xDA - 0xB3 + 1);
  if (byte >= 0xB3 && byte <= 0xDA) {
    return boxes[byte - 0xB3];
  }
  switch (byte) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return G::ckboard;
    // Only the full block has a glyph; the half blocks 0xDC..0xDF fall to none and end up as '#'.
    case 0xDB:
      return G::block;
    case 0xF8:
      return G::degree;
    case 0xF1:
      return G::plminus;
    case 0xF9:
    case 0xFA:
    case 0x07:
      return G::bullet;
    case 0x18:
      return G::uarrow;
    case 0x19:
      return G::darrow;
    case 0x1A:
      return G::rarrow;
    case 0x1B:
      return G::larrow;
    case 0xF3:
      return G::lequal;
    case 0xF2:
      return G::gequal;
    case 0xE3:
      return G::pi;
    case 0x9C:
      return G::sterling;
    case 0x04:
      return G::diamond;
    default:
      return G::none;
  }
}

}  // namespace scr
