#pragma once
// The colour roles of the program's own windows (text-mode attributes:
// background in the high nibble, foreground in the low).

#include <cstdint>

namespace kvx::colours {

// The message bar, and the block borders and titles of the central window
// and of help.
inline constexpr std::uint8_t frame = 0x18;
// The text of the central window (About box, abbreviations, history) and of
// help.
inline constexpr std::uint8_t text = 0x0C;

}  // namespace kvx::colours
