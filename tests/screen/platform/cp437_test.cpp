#include "screen/platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

#include "screen/windows/window.h"

namespace scr {
namespace {

TEST(Cp437Test, BordersBlocksAndSuperscripts) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
    char ascii;
  };
  const Case cases[] = {
      {0xFD, U'\u00B2', '2'}, {0xDB, U'\u2588', '#'}, {0xDF, U'\u2580', '#'},
      {0xDC, U'\u2584', '#'}, {0xCD, U'\u2550', '='}, {0xBA, U'\u2551', '|'},
      {0xC9, U'\u2554', '+'}, {0xBB, U'\u2557', '+'}, {0xBC, U'\u255D', '+'},
      {0xC8, U'\u255A', '+'}, {0xC4, U'\u2500', '-'}, {0xB3, U'\u2502', '|'},
      {0xDA, U'\u250C', '+'}, {0xBF, U'\u2510', '+'}, {0xD9, U'\u2518', '+'},
      {0xC0, U'\u2514', '+'}, {0xB0, U'\u2591', ':'}, {0x18, U'\u2191', '^'},
      {0x19, U'\u2193', 'v'}, {0x1A, U'\u2192', '>'}, {0x1B, U'\u2190', '<'},
      {'A', U'A', 'A'},       {' ', U' ', ' '},       {0x00, U' ', ' '},
      {0x81, U'\u00FC', 'u'}, {0xE6, U'\u00B5', 'u'}, {0xFC, U'\u00B3', '3'},
  };
  for (const Case& c : cases) {
    // The cast makes a failure print the byte's number, not a raw character.
    EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii) << int(c.byte);
  }
}

TEST(Cp437Test, EveryByteHasItsOwnCharacterAndAStandIn) {
  std::set<char32_t> seen;
  // Starts at 0x20 because lower bytes may share a character: 0x00 gives a blank, as 0x20 does.
  for (int b = 0x20; b <= 0xFF; ++b) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << b;
    if (b != 0x7F) {
      EXPECT_EQ(unicode_to_cp437(u), static_cast<std::uint8_t>(b)) << b;
    }
  }
  for (int b = 0; b <= 0xFF; ++b) {
    const char a = cp437_to_ascii(static_cast<std::uint8_t>(b));
    EXPECT_GE(a, 0x20) << b;
    EXPECT_LT(a, 0x7F) << b;
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC'));  // not in the code page
}

TEST(Cp437Test, BorderSetsHaveNoBlanks) {
  for (const BorderSet& s : {border_double, border_single, border_block}) {
    for (std::uint8_t b : {s.top, s.bottom, s.left, s.right, s.top_left, s.top_right,
                           s.bottom_right, s.bottom_left}) {
      EXPECT_NE(cp437_to_ascii(b), ' ');
      // U+2500 begins the Unicode box-drawing block, and the block elements follow it.
      EXPECT_GE(cp437_to_unicode(b), U'\u2500');
    }
  }
}

}  // namespace
}  // namespace scr
