#pragma once
// What a terminal too small for the program shows instead of its screen.

#include <string>
#include <vector>

namespace scr {

// The smallest screen the program can be drawn on.
inline constexpr int min_rows = 25;
inline constexpr int min_cols = 80;

// The message for a terminal of cols x rows, wrapped at word boundaries to
// its width: in full where it fits, shorter where not; from 20 x 3 up every
// line fits and the lines fit the rows.
std::vector<std::string> too_small_message(int cols, int rows);

}  // namespace scr
