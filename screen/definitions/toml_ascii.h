#pragma once
// The screen definitions as the TOML parser is given them: ASCII only.
//
// toml++ 3.3 (Debian 12) runs into __builtin_unreachable whenever it tests
// a character from U+00A1 to U+0499 (and two more ranges) for being
// whitespace: after a key or a value, in a key it is reading, after a
// line-ending backslash. A stray "²" in a hand-edited file would make the
// loader's behaviour undefined. So the loader hands over ASCII: in a text
// in double quotes each other character becomes its \u escape (the same
// text to the parser), in a comment a '?', and anywhere else it is refused.

#include <string>
#include <string_view>

namespace scr::detail {

struct AsciiToml {
  std::string text;  // valid when `refused` is empty
  int line = 0;      // the refused character's line, from 1
  std::string refused;
};

AsciiToml ascii_toml(std::string_view bytes);

}  // namespace scr::detail
