#pragma once
// Code page 437, the PC's character set the catalogue's names are written
// in (with the superscript three at 0xFC, for the cubic units): the Unicode character of every byte
// and the way back, and whole texts to and from UTF-8 for programs that read and write it outside
// the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx {

// 0x00 shows as a blank; 0x01..0x1F and 0x7F are the PC's glyphs.
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte that shows as `ch` (bytes 0x20..0xFF), if any.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Every byte as its character; and back, no value when a character has no
// byte or the text is not UTF-8.
std::string cp437_to_utf8(std::string_view bytes);
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace kvx
