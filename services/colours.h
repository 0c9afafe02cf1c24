#pragma once
// The colour roles of the program's own windows (text-mode attributes:
// background in the high nibble, foreground in the low).

#include <cstdint>

namespace kvx::colours {

// The message bar, and the block borders and titles of the central window
// and of help: cyan on blue, the colour nearest the old dark grey that
// reads on blue (dark grey there has 2.4:1 under xterm's palette, cyan
// 4.75:1).
inline constexpr std::uint8_t frame = 0x13;
// The text of the central window (About box, abbreviations, history) and of
// help.
inline constexpr std::uint8_t text = 0x0C;

}  // namespace kvx::colours
