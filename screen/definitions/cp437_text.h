#pragma once
// Text in the screen definitions is UTF-8 (TOML's own encoding); inside the
// library every text is code page 437 bytes.

#include <optional>
#include <string>
#include <string_view>

namespace scr::detail {

// The code page 437 bytes of a UTF-8 text; empty optional when a character
// has no place in the code page.
std::optional<std::string> cp437_from_utf8(std::string_view utf8);

}  // namespace scr::detail
