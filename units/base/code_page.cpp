/*
 * Converts text between the program's code page bytes and Unicode, one character at a time,
 * through two glyph tables. Going out, every byte has a glyph, so the conversion cannot fail.
 * Coming in, a character without a byte makes the whole conversion fail. The two directions are
 * not exact inverses: bytes below 0x20 and 0x7F go out as glyphs that are not accepted back as
 * those bytes.
 */
#include "units/base/code_page.h"

#include <array>

namespace kvx {

namespace {

// Bytes 0x00..0x1F: the glyphs the PC's video ROM shows for them.
constexpr std::array<char32_t, 32> low_glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> high_glyphs = {
    // 0x80
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    // 0x90
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    // 0xA0
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    // 0xC0
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    // 0xD0
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    // 0xF0
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    // 0xFC: the superscript three of the cubic units, where code page 850
    // has it beside the superscript two, in place of code page 437's
    // superscript n, which no text of the program uses.
    U'\u00B3',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 0x20) {
    return low_glyphs[byte];
  }
  // Must come before the ASCII case below, which would return 0x7F as a control character instead
  // of its glyph.
  if (byte == 0x7F) {
    return U'\u2302';
  }
  if (byte < 0x80) {
    return byte;
  }
  return high_glyphs[byte - 0x80];
}
// Searches only the upper half of the code page. The glyphs of bytes below 0x20 and of 0x7F give
// nothing, and so do the control characters themselves, which the caller has to handle.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) {
    return static_cast<std::uint8_t>(ch);
  }
  for (int i = 0; i < 128; ++i) {
    if (high_glyphs[static_cast<std::size_t>(i)] == ch) {
      return static_cast<std::uint8_t>(0x80 + i);
    }
  }
  return std::nullopt;
}
std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  // A lower bound only: a byte above 0x7F becomes two or three bytes.
  out.reserve(bytes.size());
  for (char c : bytes) {
    const char32_t ch = cp437_to_unicode(static_cast<std::uint8_t>(c));
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
      // Two-byte form: byte 0xFD is U+00B2, written as C2 B2.
      out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
      // Three bytes are enough for the rest, since no glyph in the tables lies above U+FFFF. Byte
      // 0xDB is U+2588, written as E2 96 88.
      out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
      out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
  }
  return out;
}

// Gives nothing as soon as one character is malformed or has no byte, never a partial text. Empty
// input gives an empty string.
std::optional<std::string> utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The number of continuation bytes that follow the lead byte; it stays 0 for ASCII.
    std::size_t extra = 0;
    if (lead >= 0x80) {
      if ((lead & 0xE0) == 0xC0) {
        extra = 1;
      } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
      } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
      } else {
        // A continuation byte in the lead position, or a lead of 0xF8 and above.
        return std::nullopt;
      }
    }
    // The sequence's last byte is at i + extra, so a text cut off inside a character is refused
    // before the loop reads past its end.
    if (i + extra >= utf8.size() && extra > 0) {
      return std::nullopt;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. For E2 96 88 the lead gives 2, the next byte makes it 0x96 and the last 0x2588, which
    // is stored as byte 0xDB.
    char32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) {
        return std::nullopt;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    // ASCII is itself, control characters included.
    const std::optional<std::uint8_t> byte =
        cp < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(cp))
                  : unicode_to_cp437(cp);
    // Four-byte sequences decode properly but end here, as the tables hold nothing that high.
    if (!byte) {
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}
}  // namespace kvx
